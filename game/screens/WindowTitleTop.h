#pragma once
// The line above the title's buttons: a greeting naming the current player (big style)
// and under it "change player" (medium style), lit while the pointer is over them; a
// left click there opens the player list, or the name entry when there is no player.
// Both lines hang on the GUI control with id 1.
#include <cstdint>
#include <string>

#include "engine/render/FontStyle.h"
#include "engine/runtime/Records.h"
#include "engine/windows/Window.h"

class gcWindow_TitleTop : public KAV::KCWindow {
public:
    // The click id of the change-player line (no control of the window has it).
    static constexpr int kChangePlayer = 2;

    void Draw() override;
    KAV::KSGuiPair* OnMouseUp(int button) override;
    KAV::KSGuiPair* OnMouseMove() override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    // "text_color_highlight" (hexadecimal ARGB), "shift" ("x y"), "font_med", "font_big";
    // a value that does not parse keeps its default.
    void LoadSettings(const pugi::xml_node& settings) override;
    // Also on showing and on getting the activity back: a removed current player gives
    // no notice of its own.
    void OnShowBegin() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // Greeting template and name for the current player (or none).
    void Refresh() override;
    void OnLoad() override;
    void OnClick(int id) override;

    void OnChangePlayer();
    static void OnNameForPlayers(uintptr_t window, int ok, const std::wstring& name);

    // Whether the pointer at (mx, my) is over the lines, by their truncated bounds.
    bool IsOver(int mx, int my) const;
    // The greeting as drawn: the template filled with the name.
    std::wstring GreetingLine() const;
    // Lit by the pointer: a highlight colour equal to the normal one still tells.
    bool Highlighted() const { return hovered && currentColor == highlightColor; }
    // The anchor's world position (0 without one).
    float AnchorX() const { return AnchorPosition().x; }
    float AnchorY() const { return AnchorPosition().y; }

    KAV::KCFontStyle mediumStyle;
    KAV::KCFontStyle bigStyle;
    uint32_t highlightColor = 0xFFFFFFFF;
    uint32_t normalColor = 0xFFFFFFFF;
    KAV::KS_VECTOR2 shift;
    const KAV::KS_TRANSFORM3* anchor = nullptr;  // not owned; null without control 1
    std::wstring greeting;
    std::wstring playerName;
    std::wstring changePlayerText;
    uint32_t currentColor = 0xFFFFFFFF;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    bool hovered = false;

private:
    KAV::KS_VECTOR2 AnchorPosition() const;
    float BigLineHeight() const;
};

KAV::KCWindow* CreateWindow_TitleTop();
