#pragma once
// The trophy-earned window: the newest trophy still waiting in its list, with title,
// description, picture and bonus; it pauses a running level while shown.
#include <string>
#include <vector>

#include "engine/render/FontStyle.h"
#include "engine/runtime/Records.h"
#include "engine/windows/Window.h"

namespace KAV {
class G_TROPHY;
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
}

class gcWindow_TrophyGet : public KAV::KCWindow {
public:
    ~gcWindow_TrophyGet() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // "fontTitle" and "fontDescription": a font style with a "shift" from the window.
    void LoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnDrawAfter() override;
    void OnClick(int id) override;

    // "x y"; anything else is (0, 0).
    static KAV::KS_VECTOR2 ReadShift(const char* text);
    // Whether a window that keeps the level paused is open: "GP_Menu", "Shop",
    // "GP_Start" or a question.
    bool PausingWindowOpen() const;

    std::wstring titleText;
    std::wstring descriptionText;
    std::wstring bonusTemplate;
    bool bonusTemplateKept = false;
    KAV::KCFontStyle titleStyle;
    KAV::KCFontStyle descriptionStyle;
    KAV::KS_VECTOR2 titleShift;
    KAV::KS_VECTOR2 descriptionShift;
    KAV::KC_GUI_IMAGE* image = nullptr;
    KAV::KC_GUI_WLABEL* bonusLabel = nullptr;
    // Filled by the game's award, not owned; each showing takes the last.
    std::vector<KAV::G_TROPHY*> earned;

private:
    void Route(const std::string& command) const;
    static bool LevelRunning();
    static bool LevelPaused();

    bool pausedLevel_ = false;  // this showing's pause stopped a running level
};
