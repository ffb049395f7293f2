#pragma once
// The coins bar: the stars earned in the normal packs and the player's coins, the coins
// kept current by every "money" change heard on the game's bus.
#include <string>

#include "engine/objects/MessageBus.h"
#include "engine/windows/Window.h"

namespace KAV {
class KC_GUI_WLABEL;
struct KCProperty;
}

class gcWindow_BarMoney : public KAV::KCWindow, public KAV::gListener {
public:
    // Joins the game's bus when there is one.
    gcWindow_BarMoney();
    ~gcWindow_BarMoney() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnClick(int id) override {}

    void OnPropertyChanged(const std::string& name, const KAV::KCProperty* property);

    KAV::KC_GUI_WLABEL* moneyLabel = nullptr;
    KAV::KC_GUI_WLABEL* starsLabel = nullptr;
};
