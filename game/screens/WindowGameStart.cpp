/*
 * Shows the start card while the level is paused. OnShowBegin sends the pause, formats the level
 * number and picks a tip; the play button only hides the card, and OnHidden then resumes the level
 * and shows the first tutorial step for it.
 */
#include "game/screens/WindowGameStart.h"

#include "engine/data/Pack.h"
#include "engine/gui/Label.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/WideFormat.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/TutorialManager.h"

using namespace KAV;

namespace {
constexpr int kNumberLabel = 2;
constexpr int kTipLabel = 3;
constexpr int kPlay = 1;
constexpr std::size_t kMaxText = 512;
}  // namespace

void gcWindow_GameStart::LoadSettings(const pugi::xml_node& element) { settings.LoadXml(element); }

int gcWindow_GameStart::TipIndex(std::size_t entries) {
    // Reseeded from the clock on each call, so two calls at the same clock value give the same
    // tip.
    if (gFrameTimer != nullptr) gRandomState = gFrameTimer->now;
    if (entries == 0) return -1;
    // Handled apart because the remainder below would otherwise divide by zero.
    if (entries == 1) return 0;
    gRandomState = gRandomState * 1664525u + 1013904223u;
    return int(gRandomState % uint32_t(entries - 1));
}

void gcWindow_GameStart::OnShowBegin() {
    Route("gameplay::pause");
    if (KC_GUI_WLABEL* number = Label(kNumberLabel)) {
        // Kept from the first showing, since the label is overwritten with the finished text.
        if (labelTemplate.empty()) labelTemplate = number->text;
        std::wstring text = FormatW(labelTemplate.c_str(), LevelNumber());
        if (text.size() > kMaxText) text.resize(kMaxText);
        number->text = text;
    }
    KC_GUI_WLABEL* tip = Label(kTipLabel);
    if (tip == nullptr) return;
    const int index = TipIndex(settings.Size());
    gcGame* owner = Game();
    if (index < 0 || owner == nullptr) {
        tip->text.clear();
        return;
    }
    // Two lookups: index 3 reads setting "3", whose value is the key of the localised text.
    tip->text = owner->context.strings.Get(settings.Get(std::to_string(index)).GetString());
}

void gcWindow_GameStart::OnHidden() {
    Route("gameplay::resume");
    // Without a current level the play still resumes, but no tutorial step is asked for.
    if (const KCLevel* level = CurrentLevel())
        gcTutorialManager::Instance().ShowStep(level->GetProperty("name").GetString(), 0);
}

void gcWindow_GameStart::OnClick(int id) {
    if (id == kPlay) Hide();
}

KCWindow* CreateWindow_GameStart() { return new gcWindow_GameStart(); }
