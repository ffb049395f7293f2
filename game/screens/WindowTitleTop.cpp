/*
 * Draws two lines of text that are not GUI controls and does their hit testing by hand. Settings
 * supply fonts, colours and offset, loading measures the "change player" line, and refreshing
 * picks the greeting for the current player. Drawing and hit testing both start from the anchor
 * control's world position plus the offset. A mouse move sets the hover state and colour, and a
 * later release of the button relies on that state to decide whether the line was clicked.
 */
#include "game/screens/WindowTitleTop.h"

#include <pugixml.hpp>

#include <cctype>
#include <sstream>

#include "engine/data/Player.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/render/Font.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TransformMath.h"
#include "engine/runtime/WideFormat.h"
#include "game/app/Config.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ScreenText.h"
#include "game/screens/WindowPlayers.h"

using namespace KAV;

namespace {

// Hexadecimal digits only (an optional "0x"), at most eight of them.
bool ParseArgb(const std::string& text, uint32_t& out) {
    std::string digits = text;
    // The prefix goes before the length is checked, so "0x80FFFFFF" passes with eight digits left.
    // A bare "0x" is too short to be stripped and fails on its "x".
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8) return false;
    // The cast is needed because isxdigit is undefined for negative char values.
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    out = HexToUInt(digits);
    return true;
}

// Exactly two numbers separated by blanks.
bool ParseShift(const std::string& text, KS_VECTOR2& out) {
    std::istringstream pieces(text);
    std::string x, y, extra;
    // "10 -4" is accepted; "10" lacks a second piece and "10 -4 2" has one too many.
    if (!(pieces >> x >> y) || (pieces >> extra)) return false;
    // Parsed into a local, so that "5 abc" leaves out untouched instead of half changed.
    KS_VECTOR2 value;
    if (!TryParseFloat(x, value.x) || !TryParseFloat(y, value.y)) return false;
    out = value;
    return true;
}

}  // namespace

void gcWindow_TitleTop::LoadSettings(const pugi::xml_node& settings) {
    uint32_t color = 0;
    if (ParseArgb(settings.attribute("text_color_highlight").as_string(), color)) highlightColor = color;
    // The result can be ignored: on failure shift keeps its value.
    ParseShift(settings.attribute("shift").as_string(), shift);
    gcContext* context = ScreenContext();
    const KCFontList* fonts = context != nullptr ? &context->fonts : nullptr;
    mediumStyle.ReadXml(settings.child("font_med"), fonts);
    bigStyle.ReadXml(settings.child("font_big"), fonts);
    // Copied only after the style has been read, since Draw uses currentColor and not the style's
    // own colour for this line.
    normalColor = mediumStyle.color;
    currentColor = normalColor;
}

void gcWindow_TitleTop::OnGuiLoaded(const pugi::xml_node&) {
    KC_GUI_OBJECT* widget = gui != nullptr && gui->root != nullptr ? gui->root->FindChildById(1) : nullptr;
    anchor = widget != nullptr ? widget->transform : nullptr;
}

void gcWindow_TitleTop::OnLoad() {
    gcContext* context = ScreenContext();
    if (context != nullptr) changePlayerText = context->strings.Get("label_change_player");
    // Needs the font from LoadSettings, so the settings must be read first. A text 100 wide gives
    // 50, the reach to each side of the centre in IsOver.
    halfWidth = mediumStyle.font != nullptr ? float(mediumStyle.font->LineWidth(changePlayerText)) * 0.5f : 0.0f;
    halfHeight = mediumStyle.font != nullptr ? float(mediumStyle.font->lineHeight) * 0.5f : 0.0f;
}

// Without a player the name is cleared too, so no earlier name can reach the greeting. Without a
// context the old texts stay.
void gcWindow_TitleTop::Refresh() {
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    if (const KCPlayer* player = context->players.currentPlayer) {
        greeting = context->strings.Get("label_hello_player_with_name");
        playerName = player->name;
    } else {
        greeting = context->strings.Get("label_hello_player");
        playerName.clear();
    }
}

void gcWindow_TitleTop::OnShowBegin() { Refresh(); }

void gcWindow_TitleTop::OnActivate() { Refresh(); }

// No mouse move may come while the window is inactive, so the highlight is dropped here and a
// stale one cannot count as a click.
void gcWindow_TitleTop::OnDeactivate() {
    hovered = false;
    currentColor = normalColor;
}

std::wstring gcWindow_TitleTop::GreetingLine() const {
    // The template is data: the typed formatter prints a missing or mistyped conversion as
    // its own text, and the result is printed as it stands, so a "%" in a name shows.
    return FormatW(greeting.c_str(), playerName);
}

KS_VECTOR2 gcWindow_TitleTop::AnchorPosition() const {
    KS_VECTOR2 at;
    if (anchor != nullptr) {
        const KS_TRANSFORM3 world = GetWorldTransform(*anchor);
        at.x = world.posX;
        at.y = world.posY;
    }
    return at;
}

float gcWindow_TitleTop::BigLineHeight() const {
    return bigStyle.font != nullptr ? float(bigStyle.font->lineHeight) : 0.0f;
}

void gcWindow_TitleTop::Draw() {
    KCWindow::Draw();
    const KS_VECTOR2 at = AnchorPosition();
    const float x = at.x + shift.x, y = at.y + shift.y;
    const float alpha = gui != nullptr && gui->root != nullptr ? gui->root->alpha : 1.0f;
    // The second line sits one big line lower; without a big font that height is 0 and it moves up
    // to y.
    if (bigStyle.font != nullptr) PrintWindowText(*bigStyle.font, bigStyle.color, bigStyle.hotSpot, x, y, GreetingLine(), alpha);
    if (mediumStyle.font != nullptr)
        PrintWindowText(*mediumStyle.font, currentColor, mediumStyle.hotSpot, x, y + BigLineHeight(), changePlayerText,
                        alpha);
}

// One box covers both lines, with its edges excluded. With x 400, y 100 before the 0.7 term, half
// sizes 50 and 10 and a big line of 30, y becomes 107 and the pointer must lie in 351 to 449
// across and 98 to 146 down. Without a medium font the half width is 0 and nothing can be inside.
bool gcWindow_TitleTop::IsOver(int mx, int my) const {
    const KS_VECTOR2 at = AnchorPosition();
    const float x = shift.x + at.x;
    const float y = shift.y + at.y + 0.7f * halfHeight;
    return int(x - halfWidth) < mx && mx < int(x + halfWidth) && int(y - halfHeight) < my &&
           my < int(y + halfHeight + BigLineHeight());
}

KSGuiPair* gcWindow_TitleTop::OnMouseMove() {
    // During a transition the controls get no mouse move, but the hover state is still brought up
    // to date.
    KSGuiPair* hit = inTransition ? nullptr : KCWindow::OnMouseMove();
    const KS_POINT mouse = gInput != nullptr ? gInput->mouse : KS_POINT{};
    hovered = IsOver(mouse.x, mouse.y);
    currentColor = hovered ? highlightColor : normalColor;
    return hit;
}

KSGuiPair* gcWindow_TitleTop::OnMouseUp(int button) {
    KSGuiPair* hit = KCWindow::OnMouseUp(button);
    if (button == 1 && Highlighted()) {
        // The line is no control: its click sound is played here.
        if (sound.function != nullptr) sound.function(sound.user, GetSoundName(kChangePlayer));
        // OnClick checks the highlight again, so the same id arriving by another way does nothing
        // while the line is unlit.
        OnClick(kChangePlayer);
    }
    return hit;
}

void gcWindow_TitleTop::OnClick(int id) {
    if (id == kChangePlayer && Highlighted()) OnChangePlayer();
}

void gcWindow_TitleTop::OnChangePlayer() {
    gcContext* context = ScreenContext();
    if (context == nullptr) return;
    if (context->players.currentPlayer != nullptr) {
        OpenWindow("Players");
        return;
    }
    // With no player to list, a name is asked first; OnNameForPlayers then opens the list if the
    // player was created.
    gcWindow_Players::AskName(reinterpret_cast<uintptr_t>(this), &OnNameForPlayers);
}

void gcWindow_TitleTop::OnNameForPlayers(uintptr_t, int ok, const std::wstring& name) {
    if (ok == 0 || !gcWindow_Players::CreateCurrentPlayer(name)) return;
    OpenWindow("Players");
}

KCWindow* CreateWindow_TitleTop() { return new gcWindow_TitleTop(); }
