/*
 * Fills and animates the window shown when a level ends. LoadSettings collects the star widgets,
 * SetResult writes the labels and hides the stars, OnShowBegin pauses the play and supplies a
 * result if none was handed over, and OnShown then schedules the earned stars. SetResult has to
 * come before OnShown, because it resets what the animation reveals. The buttons lead to the next
 * level, a confirmed restart, or a page change made under the fade.
 */
#include "game/screens/WindowGameFinish.h"

#include "engine/data/Pack.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/objects/BlobBot.h"
#include "engine/objects/GuiFadeBots.h"
#include "engine/render/Animation.h"
#include "engine/runtime/WideFormat.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/LevelResult.h"

using namespace KAV;

namespace {
// Upper limit, in wide characters, for the formatted level number.
constexpr std::size_t kMaxText = 512;
const char* const kStarKeys[] = {"star_one", "star_two", "star_three"};
const char* const kRatingKeys[] = {"star_image_1", "star_image_2", "star_image_3"};
}  // namespace

void gcWindow_GameFinish::LoadSettings(const pugi::xml_node& element) {
    settings.LoadXml(element);
    // Emptied first so a repeated load doesn't list a star twice. Keys are tried in order and a
    // missing key or widget is skipped, so the list may hold fewer than three.
    stars.clear();
    if (gui == nullptr || gui->root == nullptr) return;
    for (const char* key : kStarKeys) {
        if (!settings.Has(key)) continue;
        if (KC_GUI_OBJECT* star = gui->root->FindChildById(settings.GetInt(key))) stars.push_back(star);
    }
}

void gcWindow_GameFinish::SetLabel(int id, const std::wstring& text) const {
    if (KC_GUI_WLABEL* label = Label(id)) label->text = text;
}

void gcWindow_GameFinish::FillMoney() const {
    // Label 7 needs a result, while label 10 shows the player's total coins and is filled even
    // without one.
    if (result != nullptr) SetLabel(7, result->MoneyText());
    if (const gcPlayer* player = Player()) SetLabel(10, std::to_wstring(player->statistic.Get("money").GetInt()));
}

void gcWindow_GameFinish::SetStarHalf(KC_GUI_OBJECT* star, bool earned) {
    // The kind is checked first because the static cast below is valid only for an image widget.
    if (star->kind != GK_IMAGE) return;
    G_ANIMATION* picture = static_cast<KC_GUI_IMAGE*>(star)->animation;
    if (picture == nullptr) return;
    // The star picture holds the not-earned star on its left half, the earned one on its right.
    if (earned) {
        picture->SetQuadUV(0.5f, 0.0f, 1.0f, 1.0f);
    } else {
        picture->SetQuadUV(0.0f, 0.0f, 0.5f, 1.0f);
    }
}

int gcWindow_GameFinish::Stars() const {
    // Having no result counts as no errors, which gives three stars.
    const int errors = result != nullptr ? result->errors : 0;
    return errors == 0 ? 3 : errors == 1 ? 2 : 1;
}

void gcWindow_GameFinish::SetResult(const gcLevelResult* levelResult) {
    result = levelResult;
    if (result == nullptr) return;
    SetLabel(4, result->TimeText());
    SetLabel(5, result->HintsUsedText());
    SetLabel(6, result->ErrorsText());
    const KCLevel* level = CurrentLevel();
    if (level != nullptr) SetLabel(8, FormatTime(level->GetProperty("time").GetFloat()));
    if (KC_GUI_WLABEL* number = Label(9)) {
        // The label's text is kept once as the format, because after the first fill the label
        // holds the finished text and could not be formatted again.
        if (labelTemplate.empty()) labelTemplate = number->text;
        std::wstring text = FormatW(labelTemplate.c_str(), LevelNumber());
        if (text.size() > kMaxText) text.resize(kMaxText);
        number->text = text;
    }
    FillMoney();
    // Hidden and back on the not-earned half until the animation earns them.
    for (KC_GUI_OBJECT* star : stars) {
        star->SetVisible(false);
        SetStarHalf(star, false);
    }
    // Turns the star count into an index: one error gives 2 stars, so shown is 1 and star_image_2
    // is visible while the other two are hidden.
    const int shown = Stars() - 1;
    for (int i = 0; i < 3; ++i) {
        if (!settings.Has(kRatingKeys[i]) || gui == nullptr || gui->root == nullptr) continue;
        if (KC_GUI_OBJECT* rating = gui->root->FindChildById(settings.GetInt(kRatingKeys[i]))) rating->SetVisible(i == shown);
    }
}

void gcWindow_GameFinish::OnShowBegin() {
    Route("gameplay::pause");
    // Opened without a result handed over: the scene's own counters.
    gcGame* owner = Game();
    if (result == nullptr && owner != nullptr && owner->gameplay) SetResult(&owner->gameplay->Result());
    // Drops the bots of an earlier showing before OnShown adds new ones for the same stars.
    windowBots.DeleteAll();
    // Repeated here because a result handed over earlier skips SetResult above, and the coins may
    // have changed since.
    FillMoney();
}

void gcWindow_GameFinish::OnShown() {
    const float step = settings.Get("star_time").GetFloat();
    float delay = 0.0f;
    const int earned = Stars();
    // Bounded by the widgets found as well as by the stars earned, since the list can be shorter
    // than three.
    for (int i = 0; i < earned && i < int(stars.size()); ++i) {
        KC_GUI_OBJECT* star = stars[i];
        SetStarHalf(star, true);
        // Delays grow by one step per star: with star_time 0.5 the three stars start at 0, 0.5 and
        // 1.0.
        windowBots.Add(new KCBot_Blob(step, settings.Get("star_amplitude").GetFloat(), star->transform,
                                      settings.Get("star_frequency").GetFloat(), settings.Get("star_decay").GetFloat(),
                                      1.0f, 1.0f, delay));
        // Uses the same delay as the bounce, because SetResult left the star hidden.
        windowBots.Add(new KCBot_GuiShow(0.0f, delay, star));
        delay += step;
    }
}

void gcWindow_GameFinish::OnClick(int id) {
    if (id == 1) {
        NextLevel();
    } else if (id == 2) {
        // The lambda captures nothing, so it can serve as a plain callback; the window comes back
        // to it as the integer argument.
        Ask("Confirm_Restart_In_Finish", [](uintptr_t self, bool yes) {
            reinterpret_cast<gcWindow_GameFinish*>(self)->OnRestartAnswer(yes);
        });
    } else if (id == 3) {
        FadeThen([](uintptr_t self) { reinterpret_cast<gcWindow_GameFinish*>(self)->OnCoveredToLevels(); });
    }
}

void gcWindow_GameFinish::NextLevel() {
    const KCPack* pack = CurrentPack();
    if (pack == nullptr) return;
    // The last level has no next one, so in a pack of 20 level 20 leads to the list while level 19
    // goes on to the next.
    if (LevelNumber() == int(pack->LevelCount())) {
        FadeThen([](uintptr_t self) { reinterpret_cast<gcWindow_GameFinish*>(self)->OnCoveredToList(); });
        return;
    }
    // As the window has always done: the next level starts without asking for a life.
    const KCLevel* next = pack->GetNextLevel();
    gcGame* owner = Game();
    // A missing next level may be null or the shared empty level, so both are ruled out before its
    // name is read.
    if (owner != nullptr && next != nullptr && next != &gEmptyLevel) owner->StartLevel(next->GetProperty("name").GetString());
    Hide();
}

void gcWindow_GameFinish::OnRestartAnswer(bool yes) {
    if (!yes) return;
    Route("gameplay::restart");
    Hide();
}

void gcWindow_GameFinish::OnCoveredToLevels() {
    // The order matters: the window goes and the list comes while the cover hides both, and only
    // then is the cover lifted.
    Hide(true);
    if (gcGame* owner = Game()) owner->ShowLevels(true);
    HideFade();
}

void gcWindow_GameFinish::OnCoveredToList() {
    // Read before anything is hidden, so the page is chosen by the mode the level was played in.
    const bool tutorial = IsTutorialMode();
    Hide(true);
    if (gcGame* owner = Game()) tutorial ? owner->ShowTutorial() : owner->ShowPacks();
    HideFade();
}

KCWindow* CreateWindow_GameFinish() { return new gcWindow_GameFinish(); }
