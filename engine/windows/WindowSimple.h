#pragma once
// A window with no behaviour of its own: static content, buttons that do nothing.
#include "engine/windows/Window.h"

namespace KAV {

class KCWindow_Simple : public KCWindow {
public:
    void OnClick(int) override {}
};

}  // namespace KAV
