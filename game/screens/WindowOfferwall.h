#pragma once
// The offer wall: the ad networks with a reward waiting, the wall of the network that has
// one opened, and the newest waiting reward claimed. Every click closes the window.
#include <vector>

#include "engine/windows/Window.h"

namespace KAV {
class KCAdManager;
}

class gcWindow_Offerwall : public KAV::KCWindow {
public:
    gcWindow_Offerwall();

    // Claim (3) only while rewards wait; opening the wall (2) only with its network.
    void OnShowBegin() override;
    void OnClick(int id) override;

    // A network's reward waits: claim enabled.
    void AddPending(int network);

    std::vector<int> pending;  // network numbers, oldest first
    KAV::KCAdManager* ads = nullptr;  // not owned; the program's manager
};
