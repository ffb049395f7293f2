/*
 * Shows one earned trophy per opening. Loading finds the picture and bonus widgets and reads two
 * font styles with their shifts. Each show then takes a trophy off the waiting list, looks up its
 * texts and fills the widgets, while title and description are printed by hand after the window's
 * own drawing. The show also routes a pause command and remembers whether that stopped a running
 * level, and the hidden handler uses this to decide whether to resume.
 */
#include "game/screens/WindowTrophyGet.h"

#include <pugixml.hpp>

#include "engine/data/StringTable.h"
#include "engine/data/Trophies.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/render/Font.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/WideFormat.h"
#include "engine/windows/WindowConfirm.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/screens/ScreenKit.h"

using namespace KAV;

namespace {

constexpr size_t kBonusLength = 200;

// Colour and alignment are written into the font object before each print, so two styles that
// point at the same font still come out differently.
void PrintStyled(const KCFontStyle& style, float x, float y, const std::wstring& text) {
    if (style.font == nullptr || text.empty()) return;
    style.font->color = style.color;
    style.font->alignment = style.hotSpot;
    style.font->PrintText(x, y, text.c_str());
}

}  // namespace

gcWindow_TrophyGet::~gcWindow_TrophyGet() = default;

void gcWindow_TrophyGet::OnGuiLoaded(const pugi::xml_node&) {
    image = nullptr;
    bonusLabel = nullptr;
    if (gui == nullptr || gui->root == nullptr) return;
    KC_GUI_OBJECT* picture = gui->root->FindChildById(2);
    KC_GUI_OBJECT* bonus = gui->root->FindChildById(3);
    // The kind is checked before each cast; a missing or different widget leaves the pointer null,
    // which the show tests before use.
    if (picture != nullptr && picture->kind == GK_IMAGE) image = static_cast<KC_GUI_IMAGE*>(picture);
    if (bonus != nullptr && bonus->kind == GK_WLABEL) bonusLabel = static_cast<KC_GUI_WLABEL*>(bonus);
}

KS_VECTOR2 gcWindow_TrophyGet::ReadShift(const char* text) {
    std::vector<std::string> pieces;
    // Empty pieces are skipped so that repeated blanks count as one: "4  -2" gives (4, -2), while
    // "4" and "4 -2 1" fail the count below.
    for (std::string& piece : SplitString(text != nullptr ? text : "", ' '))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    KS_VECTOR2 shift;
    // A fresh value is returned on failure, because shift may already hold the first number when
    // the second one fails.
    if (pieces.size() != 2 || !TryParseFloat(pieces[0], shift.x) || !TryParseFloat(pieces[1], shift.y)) return {};
    return shift;
}

void gcWindow_TrophyGet::LoadSettings(const pugi::xml_node& settings) {
    const gcContext* context = ScreenContext();
    const KCFontList* fonts = context != nullptr ? &context->fonts : nullptr;
    const pugi::xml_node title = settings.child("fontTitle");
    const pugi::xml_node description = settings.child("fontDescription");
    titleStyle.ReadXml(title, fonts);
    titleShift = ReadShift(title.attribute("shift").value());
    descriptionStyle.ReadXml(description, fonts);
    descriptionShift = ReadShift(description.attribute("shift").value());
}

void gcWindow_TrophyGet::OnShowBegin() {
    // With nothing waiting, the old texts stay and no pause is routed.
    if (earned.empty()) return;
    const G_TROPHY* trophy = earned.back();
    earned.pop_back();
    const gcContext* context = ScreenContext();
    titleText = context != nullptr ? context->strings.Get(trophy->name) : Utf8ToWide(trophy->name);
    descriptionText = context != nullptr ? context->strings.Get(trophy->desc) : Utf8ToWide(trophy->desc);
    if (image != nullptr) image->SetFile(trophy->imageOpenName);
    if (bonusLabel != nullptr) {
        // The label's own text is the format for the bonus. It is saved once, because SetText
        // below replaces it and a second showing would otherwise format an already filled-in text.
        if (!bonusTemplateKept) {
            bonusTemplate = bonusLabel->text;
            bonusTemplateKept = true;
        }
        std::wstring bonus = FormatW(bonusTemplate.c_str(), trophy->bonus);
        if (bonus.size() > kBonusLength) bonus.resize(kBonusLength);
        bonusLabel->SetText(WideToUtf8(bonus));
    }
    // Only a pause that stopped a running level is this window's to lift again.
    pausedLevel_ = LevelRunning() && !LevelPaused();
    // Sent after the level's state was read; the other way round the level could already count as
    // paused and would not be resumed on hiding.
    Route("gameplay::pause");
}

void gcWindow_TrophyGet::OnHidden() {
    const bool resume = pausedLevel_ && LevelRunning() && !PausingWindowOpen();
    // The flag belongs to one showing, so it is cleared even when another pausing window prevents
    // the resume.
    pausedLevel_ = false;
    if (resume) Route("gameplay::resume");
}

void gcWindow_TrophyGet::OnDrawAfter() {
    if (transform == nullptr) return;
    const float x = transform->posX;
    const float y = transform->posY;
    PrintStyled(titleStyle, x + titleShift.x, y + titleShift.y, titleText);
    PrintStyled(descriptionStyle, x + descriptionShift.x, y + descriptionShift.y, descriptionText);
}

void gcWindow_TrophyGet::OnClick(int id) {
    if (id != 1 || manager == nullptr) return;
    if (KCWindow* window = manager->FindOpenWindow("Trophy_Get")) window->Hide();
}

bool gcWindow_TrophyGet::PausingWindowOpen() const {
    if (manager == nullptr) return false;
    for (const char* name : {"GP_Menu", "Shop", "GP_Start"})
        if (manager->FindOpenWindow(name) != nullptr) return true;
    // Confirm windows are recognised by type, whatever name they are open under.
    for (KCWindow* window : manager->openWindows)
        if (window != this && dynamic_cast<KCWindow_Confirm*>(window) != nullptr) return true;
    return false;
}

void gcWindow_TrophyGet::Route(const std::string& command) const {
    if (gcGame* game = ScreenGame()) game->RouteEvent(command);
}

bool gcWindow_TrophyGet::LevelRunning() {
    const gcGame* game = ScreenGame();
    return game != nullptr && game->gameplay != nullptr && game->gameplay->IsRunning();
}

bool gcWindow_TrophyGet::LevelPaused() {
    const gcGame* game = ScreenGame();
    return game != nullptr && game->gameplay != nullptr && game->gameplay->IsPaused();
}
