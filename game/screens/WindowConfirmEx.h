#pragma once
// The stock question with one more line of text of its own (the player list's "delete
// this player?" shows the name there), printed centred at the window's position in the
// font named by the "font_extra_text" setting, in "extra_text_color" when that is given
// (a listed font is shared, so its own colour is whatever its last user left).
#include <cstdint>
#include <string>

#include "engine/windows/WindowConfirm.h"

namespace KAV {
class KCFont;
}

class gcWindow_ConfirmEx : public KAV::KCWindow_Confirm {
public:
    void Draw() override;
    void LoadSettings(const pugi::xml_node& settings) override;
    // The font of that name from the font list; null when there is none.
    void OnLoad() override;

    void SetExtraText(const std::wstring& text) { extraText = text; }

    std::wstring extraText;
    std::string fontName;
    KAV::KCFont* font = nullptr;  // not owned
    uint32_t extraColor = 0;     // ARGB, when hasColor
    bool hasColor = false;
};

KAV::KCWindow* CreateWindow_ConfirmEx();
