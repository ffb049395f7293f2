// The windows over a running level on the real window manager and level scene: the pause
// menu's resume, restart and leave, and the start card's number, tip and play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameSceneFlowFixture.h"
#include "engine/gui/Button5.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Random.h"
#include "engine/windows/WindowConfirm.h"
#include "game/screens/WindowGameFinish.h"
#include "game/screens/WindowGameMenu.h"
#include "game/gameplay/LevelResult.h"
#include "game/screens/WindowGameStart.h"

namespace scene_flow_test {
namespace {

// The tests run the menu, start and finish windows over a real level. The fixture writes the
// window files, starts the game, gives each window its game pointer, then starts "pack1.02" and
// plays past the start card, so an InLevel test begins in a running level with three lives. Tests
// call OnClick with a button ID, step frames so that transitions can finish, and read the open
// windows, the level's state and the player. A finish window keeps a pointer to its result, so the
// result must live as long as the window uses it.
const char* const kQuestions[] = {"Confirm_Restart_Level", "Confirm_Restart_Level_Tutor", "Confirm_Close_Lvl",
                                  "Confirm_Close_Lvl_Tutor", "Confirm_Restart_In_Finish"};

class InLevel : public GameFlow {
protected:
    void SetUp() override {
        GameFlow::SetUp();
        if (HasFatalFailure()) return;
        // Pages and covers that the windows under test open or fade to. They have no content of
        // their own but must exist by name, so they are written before Start.
        for (const char* name : {"Fade_Transition", "Level_Title", "Levels", "Options", "Shop", "Pack_Title", "Packs", "Tutorial"})
            WriteWindow(name);
        std::string labels;
        // Labels 4 to 10 hold the finish window's numbers. Only label 9 carries a template, "Level
        // %d"; the dash in the others is there to be overwritten.
        for (int id = 4; id <= 10; ++id)
            labels += "<WLABEL ID='" + std::to_string(id) + "' FONT='font.xml' FONT_TEXTURE='font.png' TEXT='" +
                      (id == 9 ? "Level %d" : "-") + "'/>";
        // The text closes the GUI element, adds a settings block and opens GUI again, because it
        // is placed inside a GUI element. The settings name pictures 21 to 23 as the stars and 31
        // to 33 as the ratings.
        const std::string finishInside =
                    labels + "<IMAGE ID='21'/><IMAGE ID='22'/><IMAGE ID='23'/><IMAGE ID='31'/><IMAGE ID='32'/><IMAGE ID='33'/>"
                    "</GUI><settings><param key='star_one' value='21'/><param key='star_two' value='22'/>"
                    "<param key='star_three' value='23'/><param key='star_image_1' value='31'/>"
                    "<param key='star_image_2' value='32'/><param key='star_image_3' value='33'/>"
                    "<param key='star_time' value='0.5'/><param key='star_amplitude' value='0.3'/>"
                    "<param key='star_frequency' value='2'/><param key='star_decay' value='1'/></settings><GUI>";
        WriteWindow("GP_Finish", "TWindow_GameFinish", finishInside);
        WriteWindow("Tutorial_Finish", "TWindow_GameFinish", finishInside);
        // Buttons 3 and 4 are the yes and no that Answer clicks.
        for (const char* name : kQuestions)
            WriteWindow(name, "G_WINDOW_CONFIRM", "<BUTTON5 ID='3' TEXTURE='button.png'/><BUTTON5 ID='4' TEXTURE='button.png'/>");
        // Button 1 resumes and button 2 restarts. Leaving is ID 3, which has no button here: the
        // tests pass that ID straight to OnClick.
        WriteWindow("GP_Menu", "TWindow_GameMenu",
                    "<BUTTON5 ID='1' TEXTURE='button.png'/><BUTTON5 ID='2' TEXTURE='button.png'/>");
        // Label 2 takes the level number and label 3 the tip. The tips are settings keyed "0",
        // "1", "2", and the last entry is never drawn, so it repeats the first.
        WriteWindow("GP_Start", "TWindow_GameStart",
                    "<WLABEL ID='2' FONT='font.xml' FONT_TEXTURE='font.png' TEXT='Level %d'/>"
                    "<WLABEL ID='3' FONT='font.xml' FONT_TEXTURE='font.png' TEXT=''/>"
                    "</GUI><settings><param key='0' value='tip_a'/><param key='1' value='tip_b'/>"
                    "<param key='2' value='tip_a'/></settings><GUI>");
        Start();
        if (HasFatalFailure()) return;
        gcConfig::Instance().editionSettings.Set("heart", 1);
        player->items["life"] = 5;
        player->health.count = 3;
        player->health.refillPeriod = 3600;  // no life comes back during a test
        // The cast gives null both when the window is missing and when the file's type built
        // another class, so the asserts below cover both.
        menu = dynamic_cast<gcWindow_GameMenu*>(context->windows.FindWindow("GP_Menu"));
        start = dynamic_cast<gcWindow_GameStart*>(context->windows.FindWindow("GP_Start"));
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(start, nullptr);
        // The windows were built from files and know no game yet, so the pointer is set by hand
        // before a click or a showing can need it.
        menu->game = game.get();
        start->game = game.get();
        finish = dynamic_cast<gcWindow_GameFinish*>(context->windows.FindWindow("GP_Finish"));
        ASSERT_NE(finish, nullptr);
        finish->game = game.get();
        tutorialFinish = dynamic_cast<gcWindow_GameFinish*>(context->windows.FindWindow("Tutorial_Finish"));
        ASSERT_NE(tutorialFinish, nullptr);
        tutorialFinish->game = game.get();
        ASSERT_TRUE(game->StartLevel("pack1.02"));
        Frames(20);
        // The level waits under its start card until it is played.
        ASSERT_TRUE(IsOpen("GP_Start"));
        // ID 1 is the play button: it closes the card and lifts the pause.
        start->OnClick(1);
        Frames(20);
    }

    // Opening is followed by 20 frames so that the window is fully shown. The assert ends only
    // this helper, not the calling test.
    void OpenMenu() {
        context->windows.Open("GP_Menu");
        Frames(20);
        ASSERT_TRUE(IsOpen("GP_Menu"));
    }

    // The open question answered with yes (3) or no (4).
    void Answer(const char* question, bool yes) {
        ASSERT_TRUE(IsOpen(question)) << question;
        context->windows.FindWindow(question)->OnClick(yes ? 3 : 4);
        // Twice the usual frames, since a yes may first run the fade cover and then open another
        // page.
        Frames(40);
    }

    // Plain pointers to windows that the window manager looks up by name; the fixture doesn't
    // delete them.
    gcWindow_GameMenu* menu = nullptr;
    gcWindow_GameStart* start = nullptr;
    gcWindow_GameFinish* finish = nullptr;
    gcWindow_GameFinish* tutorialFinish = nullptr;
};

TEST_F(InLevel, MenuPausesOnShowAndResumeLetsTheLevelRunAgain) {
    ASSERT_FALSE(game->gameplay->IsPaused());
    OpenMenu();
    EXPECT_TRUE(game->gameplay->IsPaused());
    menu->OnClick(1);
    Frames(20);
    EXPECT_FALSE(IsOpen("GP_Menu"));
    EXPECT_FALSE(game->gameplay->IsPaused());
    // Paused and running are separate states: a paused level still counts as running, so both are
    // checked.
    EXPECT_TRUE(game->gameplay->IsRunning());
    EXPECT_EQ(player->health.count, 3);  // resuming is free
}

TEST_F(InLevel, RestartIsOfferedOnlyWithALifeLeft) {
    struct Case {
        int lives;
        bool enabled;
        int frame;
    };
    // The button is set up when the menu is shown, so the lives are changed before each opening.
    // One life enables restart, and none disables it in both the flag and the drawn state.
    for (const Case& c : {Case{1, true, KAV::BS_NORMAL}, Case{0, false, KAV::BS_DISABLED}}) {
        player->health.count = c.lives;
        OpenMenu();
        // FindChildById returns a base pointer. The static cast is right because the window file
        // declares ID 2 as a BUTTON5.
        auto* restart = static_cast<KAV::KC_GUI_BUTTON5*>(menu->gui->root->FindChildById(2));
        ASSERT_NE(restart, nullptr);
        EXPECT_EQ(restart->enabled, c.enabled) << c.lives;
        EXPECT_EQ(restart->state, c.frame) << c.lives;
        // Resuming closes the menu, so the next case shows it anew and the button is worked out
        // again.
        menu->OnClick(1);
        Frames(20);
    }
}

TEST_F(InLevel, RestartAndLeaveAskFirstAndChargeALifeOnlyOnYes) {
    struct Case {
        int button;
        const char* question;
        bool yes;
    };
    // The yes comes last because it closes the menu and restarts the level. Lives go 3, 3, then 2:
    // both refusals are free and the restart costs one.
    for (const Case& c : {Case{2, "Confirm_Restart_Level", false}, Case{3, "Confirm_Close_Lvl", false},
                          Case{2, "Confirm_Restart_Level", true}}) {
        SCOPED_TRACE(std::string(c.question) + (c.yes ? " yes" : " no"));
        const int lives = player->health.count;
        OpenMenu();
        menu->OnClick(c.button);
        Frames(20);
        Answer(c.question, c.yes);
        EXPECT_EQ(player->health.count, lives - (c.yes ? 1 : 0));
        EXPECT_TRUE(game->gameplay->IsRunning());
        // No keeps the menu over the paused level; a restart runs the level afresh.
        EXPECT_EQ(IsOpen("GP_Menu"), !c.yes);
        EXPECT_EQ(game->gameplay->IsPaused(), !c.yes);
        // After a no the menu is still open over the paused level, so it is closed here before the
        // next case opens it.
        if (!c.yes) {
            menu->OnClick(1);
            Frames(20);
        }
    }
}

TEST_F(InLevel, LeavingUnderTheCoverClosesTheLevelForTheLevelList) {
    OpenMenu();
    menu->OnClick(3);
    Frames(20);
    Answer("Confirm_Close_Lvl", true);
    // Leaving costs a life just as a restart does: 3 becomes 2.
    EXPECT_EQ(player->health.count, 2);
    EXPECT_FALSE(game->gameplay->IsRunning());
    EXPECT_FALSE(IsOpen("GP_Menu"));
    EXPECT_TRUE(IsOpen("Levels"));
    EXPECT_TRUE(IsOpen("Level_Title"));
    // The list is already open behind the cover; these further frames let the cover itself finish
    // and close.
    Frames(40);
    EXPECT_FALSE(IsOpen("Fade_Transition"));
    // A callback left in the slot would run again the next time the cover is shown, so the slot
    // must be empty.
    EXPECT_EQ(context->windows.FindWindow("Fade_Transition")->shown.function, nullptr);
}

// With n entries the index runs from 0 to n - 2, so five entries give 0 to 3. One entry gives 0,
// as there is nothing else to pick, and none gives -1.
TEST(GameStartTip, IndexFromTheFrameClockSkipsTheLastEntry) {
    KAV::KCFrameTimer timer;
    KAV::KCFrameTimer* saved = KAV::gFrameTimer;
    // The global pointer now refers to a local timer, so it has to be put back before the test
    // ends.
    KAV::gFrameTimer = &timer;
    struct Case {
        std::size_t entries;
        int lowest;
        int highest;
    };
    for (const Case& c : {Case{0, -1, -1}, Case{1, 0, 0}, Case{2, 0, 0}, Case{4, 0, 2}, Case{5, 0, 3}}) {
        // Both start values lie outside any index the function may return, so the first sample
        // replaces them.
        int lowest = 100, highest = -100;
        for (uint32_t now = 0; now < 400; ++now) {
            // The factor spreads the clock values widely, so that 400 samples reach both ends of
            // each range.
            timer.now = now * 7919u;
            const int index = gcWindow_GameStart::TipIndex(c.entries);
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
        EXPECT_EQ(lowest, c.lowest) << c.entries;
        EXPECT_EQ(highest, c.highest) << c.entries;
    }
    // The state is seeded from the clock and stepped once.
    timer.now = 1000;
    // For a clock of 1000 this is 1664525000 + 1013904223 = 2678429223, which fits 32 bits without
    // wrapping. It divides by 3 evenly, so the index for four entries is 0.
    const uint32_t state = 1000u * 1664525u + 1013904223u;
    EXPECT_EQ(gcWindow_GameStart::TipIndex(4), int(state % 3u));
    // Picking a tip overwrites the global random state. The same clock value therefore gives the
    // same tip, whatever was drawn before.
    EXPECT_EQ(KAV::gRandomState, state);
    KAV::gFrameTimer = saved;
}

TEST_F(InLevel, StartCardShowsTheLevelNumberPausesAndPlayResumes) {
    for (const char* level : {"pack1.01", "pack1.02"}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(game->StartLevel(level));
        Frames(20);
        ASSERT_TRUE(IsOpen("GP_Start"));
        EXPECT_TRUE(game->gameplay->IsPaused());
        const auto* number = static_cast<KAV::KC_GUI_WLABEL*>(start->gui->root->FindChildById(2));
        // The template stays: the second level shows its own number, not the first text again.
        EXPECT_EQ(number->text, std::wstring(L"Level ") + (level[7] == '2' ? L"2" : L"1"));
        start->OnClick(1);
        Frames(20);
        EXPECT_FALSE(IsOpen("GP_Start"));
        EXPECT_FALSE(game->gameplay->IsPaused());
    }
}

TEST_F(InLevel, FinishShowsThePlaysNumbersAndOneRatingByErrors) {
    struct Case {
        int errors;
        int rating;  // the one rating picture shown
        int stars;
    };
    // The player's total, shown in label 10. It differs from the 7 earned in this play, shown in
    // label 7, so that a mix-up of the two would fail.
    player->statistic.Set("money", 42);
    context->packs.currentPack->currentLevel->properties.Set("time", 75.0f);  // the level's best
    // No errors give three stars and picture 33, one error gives two stars and picture 32, five
    // give one star and picture 31.
    for (const Case& c : {Case{0, 33, 3}, Case{1, 32, 2}, Case{5, 31, 1}}) {
        SCOPED_TRACE(c.errors);
        gcLevelResult result;
        result.time = 125.0f;
        result.errors = c.errors;
        result.hintsUsed = 2;
        result.money = 7;
        finish->SetResult(&result);
        const auto text = [&](int id) { return static_cast<KAV::KC_GUI_WLABEL*>(finish->gui->root->FindChildById(id))->text; };
        // Times are shown as minutes and seconds, each padded to two digits: 125 seconds are
        // 02:05, and the best time of 75 seconds is 01:15.
        EXPECT_EQ(text(4), L"02:05");
        EXPECT_EQ(text(5), L"2");
        EXPECT_EQ(text(6), std::to_wstring(c.errors));
        EXPECT_EQ(text(7), L"7");
        EXPECT_EQ(text(8), L"01:15");
        EXPECT_EQ(text(9), L"Level 2");
        EXPECT_EQ(text(10), L"42");
        for (int id : {31, 32, 33}) EXPECT_EQ(finish->gui->root->FindChildById(id)->visible, id == c.rating) << id;
        // Setting the result shows a rating picture but leaves the three star pictures hidden.
        for (int id : {21, 22, 23}) EXPECT_FALSE(finish->gui->root->FindChildById(id)->visible) << id;
        EXPECT_EQ(finish->Stars(), c.stars);
        // The result dies with this pass of the loop, so the window must let go of its pointer
        // first.
        finish->result = nullptr;
    }
}

TEST_F(InLevel, FinishNextStartsTheNextLevelOrFadesToThePacksAfterTheLast) {
    // SetUp left the game on the pack's second level, so the test goes back to the first to have a
    // next one.
    ASSERT_TRUE(game->StartLevel("pack1.01"));
    Frames(20);
    gcLevelResult result;
    finish->SetResult(&result);
    context->windows.Open("GP_Finish");
    Frames(20);
    finish->OnClick(1);
    Frames(20);
    EXPECT_EQ(context->packs.currentPack->currentLevel->GetProperty("name").GetString(), "pack1.02");
    EXPECT_TRUE(game->gameplay->IsRunning());
    EXPECT_FALSE(IsOpen("GP_Finish"));
    // The second is the pack's last level.
    context->windows.Open("GP_Finish");
    Frames(20);
    finish->OnClick(1);
    // Going on from the last level fades to the pack list, which takes longer than starting
    // another level.
    Frames(40);
    EXPECT_FALSE(IsOpen("GP_Finish"));
    EXPECT_TRUE(IsOpen("Packs"));
    EXPECT_FALSE(game->gameplay->IsRunning());
}

TEST_F(InLevel, FinishNextGoesOnByWhereTheLevelStandsInItsPack) {
    struct Case {
        const char* level;
        const char* window;
        const char* page;  // the list faded to after the pack's last level; null: the next level starts
        const char* next;
    };
    // "pack1.01" has a level after it and starts that one. "pack1.02" is the last of its pack and
    // leads to "Packs", while the tutorial pack's last level leads to "Tutorial". Each row sets
    // either page or next, and the other stays null.
    for (const Case& c : {Case{"pack1.01", "GP_Finish", nullptr, "pack1.02"}, Case{"pack1.02", "GP_Finish", "Packs", nullptr},
                          Case{"tutorial1.01", "Tutorial_Finish", "Tutorial", nullptr}}) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(game->StartLevel(c.level));
        Frames(20);
        start->OnClick(1);
        Frames(20);
        auto* window = dynamic_cast<gcWindow_GameFinish*>(context->windows.FindWindow(c.window));
        gcLevelResult result;
        window->SetResult(&result);
        context->windows.Open(c.window);
        Frames(20);
        // Drops the events from starting the level and opening the window, so that an "open."
        // event found later can only come from the click.
        TakeEvents();
        window->OnClick(1);
        Frames(40);
        EXPECT_FALSE(IsOpen(c.window));
        const std::vector<std::string> events = TakeEvents();
        const auto opened = [&](const std::string& name) {
            return std::find(events.begin(), events.end(), "open." + name) != events.end();
        };
        if (c.page != nullptr) {
            EXPECT_TRUE(IsOpen(c.page));
            // By now the cover has closed again, so only the recorded event can show that it was
            // up.
            EXPECT_TRUE(opened("Fade_Transition")) << "not under the cover";
            EXPECT_FALSE(IsOpen("Fade_Transition"));
            EXPECT_FALSE(game->gameplay->IsRunning());
        } else {
            EXPECT_EQ(context->packs.currentPack->currentLevel->GetProperty("name").GetString(), c.next);
            EXPECT_TRUE(opened("GP_Start")) << "the next level did not start";
            EXPECT_TRUE(game->gameplay->IsRunning());
            for (const char* page : {"Packs", "Tutorial", "Levels"}) EXPECT_FALSE(IsOpen(page)) << page;
        }
        window->result = nullptr;
    }
}

TEST_F(InLevel, TheLevelEndHandsItsResultToTheFinishWindowOfThatName) {
    // The level end reaches the windows through this function, which takes a window name and a
    // result.
    const auto& hand = GameplayServices().handResult;
    ASSERT_TRUE(hand);
    gcLevelResult won, learned;
    won.errors = 4;
    learned.hintsUsed = 6;
    hand("GP_Finish", won);
    hand("Tutorial_Finish", learned);
    hand("GP_Menu", won);  // not a finish window: nothing happens
    // The addresses are compared, not the contents: the window points at the caller's own result
    // and makes no copy.
    EXPECT_EQ(finish->result, &won);
    EXPECT_EQ(tutorialFinish->result, &learned);
    const auto text = [](gcWindow_GameFinish* window, int id) {
        return static_cast<KAV::KC_GUI_WLABEL*>(window->gui->root->FindChildById(id))->text;
    };
    // Label 6 shows errors and label 5 hints, so different fields are filled in the two results to
    // tell the windows apart.
    EXPECT_EQ(text(finish, 6), L"4");
    EXPECT_EQ(text(tutorialFinish, 5), L"6");
    finish->result = nullptr;
    tutorialFinish->result = nullptr;
}

TEST_F(InLevel, NumberTemplatesAreFilledThroughTheFormatterAndAWrongConversionPrintsItsOwnText) {
    struct Case {
        const wchar_t* format;
        const wchar_t* shown;  // level 2
    };
    // The formatter gets one integer, the level number 2. "%03d" pads it to 002, "%s" doesn't fit
    // an integer and stays as written, and in "%d of %d" the second conversion has no value left
    // and prints nothing.
    for (const Case& c : {Case{L"Level %d", L"Level 2"}, Case{L"Level %03d", L"Level 002"}, Case{L"Level %s", L"Level %s"},
                          Case{L"%d of %d", L"2 of "}, Case{L"No number", L"No number"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.format)));
        // Set before the level starts, because the card fills its label from the template when it
        // is shown.
        start->labelTemplate = c.format;
        ASSERT_TRUE(game->StartLevel("pack1.02"));
        Frames(20);
        ASSERT_TRUE(IsOpen("GP_Start"));
        EXPECT_EQ(static_cast<KAV::KC_GUI_WLABEL*>(start->gui->root->FindChildById(2))->text, c.shown);
        start->OnClick(1);
        Frames(20);
        // The finish window fills its title in SetResult, so its template must be in place before
        // that call.
        finish->labelTemplate = c.format;
        gcLevelResult result;
        finish->SetResult(&result);
        EXPECT_EQ(static_cast<KAV::KC_GUI_WLABEL*>(finish->gui->root->FindChildById(9))->text, c.shown);
        finish->result = nullptr;
    }
}

TEST_F(InLevel, FinishRestartAsksFirstAndChargesNoLife) {
    gcLevelResult result;
    finish->SetResult(&result);
    // The no comes first, since it leaves the finish window open and the level as it was; the yes
    // then closes the window and restarts.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        context->windows.Open("GP_Finish");
        Frames(20);
        finish->OnClick(2);
        Frames(20);
        Answer("Confirm_Restart_In_Finish", yes);
        // Three lives after both answers: restarting from the finish window is free, unlike
        // restarting from the menu.
        EXPECT_EQ(player->health.count, 3);
        EXPECT_EQ(IsOpen("GP_Finish"), !yes);
    }
    // The level runs afresh: under its start card again.
    EXPECT_TRUE(game->gameplay->IsRunning());
    finish->result = nullptr;
}

TEST_F(InLevel, StartCardTipsComeFromAllButTheLastEntryAndNoneLeavesTheTipEmpty) {
    KAV::KCFrameTimer timer;
    KAV::KCFrameTimer* saved = KAV::gFrameTimer;
    KAV::gFrameTimer = &timer;
    struct Case {
        std::size_t entries;
        std::set<std::wstring> shown;
    };
    // Each entry names a string key the test table lacks, so the label shows the key.
    for (const Case& c : {Case{0, {L""}}, Case{1, {L"tip 0"}}, Case{2, {L"tip 0"}}, Case{4, {L"tip 0", L"tip 1", L"tip 2"}},
                          Case{5, {L"tip 0", L"tip 1", L"tip 2", L"tip 3"}}}) {
        SCOPED_TRACE(c.entries);
        // Empties the three tips read from the window file, so that only the entries counted by
        // this case are left.
        start->settings = KAV::KCPropertyMap();
        for (std::size_t i = 0; i < c.entries; ++i) start->settings.Set(std::to_string(i), "tip " + std::to_string(i));
        std::set<std::wstring> shown;
        auto* tip = static_cast<KAV::KC_GUI_WLABEL*>(start->gui->root->FindChildById(3));
        for (uint32_t seed = 0; seed < 200; ++seed) {
            timer.now = seed * 7919u;
            // A marker text: if a showing left the label alone, "stale" would turn up in the set.
            // With no entries the label must be cleared to an empty text.
            tip->text = L"stale";
            // Called directly instead of opening the window, so 200 clock values can be tried
            // without stepping frames.
            start->OnShowBegin();
            shown.insert(tip->text);
        }
        // Comparing whole sets checks both ways: each allowed tip turned up at least once, and the
        // last entry never did.
        EXPECT_EQ(shown, c.shown);
    }
    // Put back before the frames below, which should run on the real timer and not on the local
    // one.
    KAV::gFrameTimer = saved;
    start->OnClick(1);
    Frames(20);
}

TEST_F(InLevel, FinishTitleKeepsItsTemplateAcrossLevels) {
    for (const char* level : {"pack1.01", "pack1.02"}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(game->StartLevel(level));
        Frames(20);
        gcLevelResult result;
        // The labels are filled by SetResult alone, so the finish window never has to be opened in
        // this test.
        finish->SetResult(&result);
        // The second level shows its own number, not the first one's filled text again.
        EXPECT_EQ(static_cast<KAV::KC_GUI_WLABEL*>(finish->gui->root->FindChildById(9))->text,
                  std::wstring(L"Level ") + (level[7] == '2' ? L"2" : L"1"));
        finish->result = nullptr;
    }
}

}  // namespace
}  // namespace scene_flow_test
