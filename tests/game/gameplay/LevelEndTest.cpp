// The level's end: stars, best times, statistics and what a win opens; what a loss costs
// and the questions after it, answered through the real confirm windows; the second
// chance and the way back to the menu.
#include <pugixml.hpp>

#include "LevelEndFixture.h"
#include "engine/data/InAppStore.h"
#include "engine/data/Pack.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/objects/MessageIds.h"

using namespace gameplay_test;

namespace {

// The left button fills a cell; the losing drags use the right one.
constexpr Uint8 kFill = SDL_BUTTON_LEFT;

// The kind of pack is read from the name: a name that starts with "tutorial" is searched among the
// tutorials, any other among the normal packs. Positions count from zero, so position 1 of "pack1"
// is level "pack1.02". An unknown pack gives null.
KAV::KCLevel* LevelOf(KAV::KCPackManager& packs, const std::string& pack, int position) {
    KAV::KCPack* found = packs.FindPack(pack, pack.rfind("tutorial", 0) == 0 ? KAV::PACK_TUTORIAL : KAV::PACK_NORMAL);
    return found != nullptr ? found->GetLevel(size_t(position)) : nullptr;
}

int Count(const std::vector<int>& ids, int id) { return int(std::count(ids.begin(), ids.end(), id)); }

}  // namespace

// Stars are three less the errors, held between one and three: no error gives 3, two give 1, five
// still give 1, and -2 gives 3. Stars and time are kept apart. In the row with one error against 3
// stored stars the stars stay at 3 while the time drops from 30 to 20; in the next row the stars
// rise from 1 to 3 while the faster stored 10 stays.
TEST_F(LevelEndTest, StarsReadTheErrorsAndKeepTheBestAndTheTimeOnlyAFasterOne) {
    EXPECT_EQ(gcGameplay::StarsForErrors(-2), 3);
    const struct {
        int errors;
        unsigned storedStars;
        float storedTime;
        float time;
        unsigned stars;
        float keptTime;
    } cases[] = {
        {0, 0, 9999.0f, 20.0f, 3, 20.0f},  {1, 0, 9999.0f, 20.0f, 2, 20.0f}, {2, 0, 9999.0f, 20.0f, 1, 20.0f},
        {5, 0, 9999.0f, 20.0f, 1, 20.0f},  {1, 3, 30.0f, 20.0f, 3, 20.0f},   {0, 1, 10.0f, 20.0f, 3, 10.0f},
        {2, 2, 20.0f, 20.0f, 2, 20.0f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Start("pack1.01"));
        KAV::KCLevel* level = LevelOf(packs, "pack1", 0);
        // The rows share one level object, so each writes its own stored record over what the row
        // before left there.
        level->properties.Set("stars", c.storedStars);
        level->properties.Set("time", c.storedTime);
        // The result is set after the start and before the end, the point at which EndLevel reads
        // it.
        scene->result.errors = c.errors;
        scene->result.time = c.time;
        scene->EndLevel(true);
        EXPECT_EQ(level->GetProperty("stars").GetUInt(), c.stars) << c.errors << " errors, " << c.storedStars;
        EXPECT_FLOAT_EQ(level->GetProperty("time").GetFloat(), c.keptTime) << c.time << " against " << c.storedTime;
    }
}

// Each row starts with streaks of 2, four failed levels, a best time of 50 and 7 coins. A clean
// win lifts both streaks to 3, while a hint or an error sends its own streak to 0. The tutorial
// row leaves streaks, failures and best time as they were, yet it is still paid (7 + 5 = 12) and
// still saved.
TEST_F(LevelEndTest, AWinPaysTheLevelMoneyAndCountsItsStreaksOutsideTutorialsOnly) {
    const struct {
        const char* level;
        int hintsUsed;
        int errors;
        int withoutHint;
        int withoutError;
        float bestTime;
    } cases[] = {
        {"pack1.01", 0, 0, 3, 3, 12.0f},
        {"pack1.01", 1, 2, 0, 0, 12.0f},
        {"tutorial1.01", 0, 0, 2, 2, 50.0f},  // untouched
    };
    for (const auto& c : cases) {
        player.InitStatistic();
        player.statistic.Set("without_hint_in_row", 2);
        player.statistic.Set("without_error_in_row", 2);
        player.statistic.Set("fail_level_in_row", 4);
        player.statistic.Set("level_time_min", 50.0f);
        player.statistic.Set("money", 7);
        ASSERT_TRUE(Start(c.level));
        scene->result.hintsUsed = c.hintsUsed;
        scene->result.errors = c.errors;
        scene->result.time = 12.0f;
        scene->result.money = 5;
        saves = 0;
        scene->EndLevel(true);
        const bool tutorial = std::string(c.level).rfind("tutorial", 0) == 0;
        EXPECT_EQ(player.statistic.GetInt("without_hint_in_row"), c.withoutHint) << c.level;
        EXPECT_EQ(player.statistic.GetInt("without_error_in_row"), c.withoutError) << c.level;
        EXPECT_EQ(player.statistic.GetInt("fail_level_in_row"), tutorial ? 4 : 0) << c.level;
        EXPECT_FLOAT_EQ(player.statistic.GetFloat("level_time_min"), c.bestTime) << c.level;
        EXPECT_EQ(player.statistic.GetInt("money"), 12) << c.level;
        EXPECT_EQ(saves, 1) << c.level;
    }
    // A slower win keeps the best time.
    ASSERT_TRUE(Start("pack1.01"));
    // The tutorial row ran last and left the best time at 50, so the 60 seconds here are measured
    // against that value.
    scene->result.time = 60.0f;
    scene->EndLevel(true);
    EXPECT_FLOAT_EQ(player.statistic.GetFloat("level_time_min"), 50.0f);
}

// Without star logic, winning a level opens the one after it, and winning the last one opens pack2
// together with its first level. With star logic, the 3 stars stored on the second level and the 3
// just won make 6, which passes the 5 that pack2 asks for, so pack2 opens from the first level
// already. In the free edition pack2 opens too but keeps its lock.
TEST_F(LevelEndTest, AWinOpensTheNextLevelOrTheNextPackOrWhatTheStarsReach) {
    const struct {
        const char* name;
        const char* level;
        bool stars;
        bool free;
        bool secondOpen;   // pack1's second level
        bool pack2Open;
        bool pack2Locked;  // pack2's lock after the win
    } cases[] = {
        {"not the last level", "pack1.01", false, false, true, false, true},
        {"the last level", "pack1.02", false, false, false, true, false},
        {"the last level, free edition", "pack1.02", false, true, false, true, true},
        {"star logic met (3 + 3 of 5)", "pack1.01", true, false, true, true, false},
        {"star logic met, free edition", "pack1.01", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh load drops the stars won in the row before, which would otherwise count towards
        // the condition of this one.
        ReloadPacks();
        KAV::KCPack* pack2 = packs.FindPack("pack2", KAV::PACK_NORMAL);
        ASSERT_NE(pack2, nullptr);
        // Everything a win could open is closed by hand first, so an open flag found afterwards
        // must come from the win.
        pack2->properties.Set("is_open", false);
        pack2->properties.Set("is_lock", true);
        pack2->GetLevel(0)->properties.Set("is_open", false);
        LevelOf(packs, "pack1", 1)->properties.Set("is_open", false);
        LevelOf(packs, "pack1", 1)->properties.Set("stars", c.stars ? 3u : 0u);
        record.packLogicStars = c.stars;
        record.freeEdition = c.free;
        ApplyServices();
        ASSERT_TRUE(Start(c.level));
        scene->EndLevel(true);
        // In the rows that win the last level there is no later level in pack1 to open, so their
        // secondOpen value is not read.
        if (std::string(c.level) == "pack1.01") {
            EXPECT_EQ(LevelOf(packs, "pack1", 1)->GetProperty("is_open").GetBool(), c.secondOpen) << c.name;
        }
        EXPECT_EQ(pack2->GetProperty("is_open").GetBool(), c.pack2Open) << c.name;
        EXPECT_EQ(pack2->GetLevel(0)->GetProperty("is_open").GetBool(), c.pack2Open) << c.name;
        EXPECT_EQ(pack2->GetProperty("is_lock").GetBool(), c.pack2Locked) << c.name;
    }
    // Below the condition nothing opens.
    ReloadPacks();
    KAV::KCPack* pack2 = packs.FindPack("pack2", KAV::PACK_NORMAL);
    pack2->properties.Set("is_open", false);
    // The edition flag is still set from the last row. It doesn't matter here, since the table
    // shows pack2 opening in both editions once the stars suffice.
    record.packLogicStars = true;
    ApplyServices();
    ASSERT_TRUE(Start("pack1.01"));
    scene->result.errors = 2;  // 1 star of 5
    scene->EndLevel(true);
    EXPECT_FALSE(pack2->GetProperty("is_open").GetBool());
}

// The wait is the 0.5 s sweep plus 3 s, about 210 frames at sixty a second. The first check comes
// six frames before that time and the second six frames after it, which leaves room for the frames
// the drag used up.
TEST_F(LevelEndTest, TheFinishWindowQueuesBehindOthersAtTheSweepTimePlusThreeSeconds) {
    scene->layout.effects.Set("end_level_time", 0.5f);
    // This window is queued before the win, so it holds the screen when the finish window's turn
    // comes.
    windows->Queue("Other");
    Win();
    EXPECT_FALSE(scene->process.effects.Empty()) << "no sweep over the picture";
    const int frames = int((0.5f + 3.0f) / kFrameDelta);
    Frames(frames - 6);  // the winning move took some frames already
    EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_FINISHED), 0);
    Frames(12);
    EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_ENDED), 1);
    // The finished message goes out on time even though the finish window itself still waits
    // behind the other one.
    EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_FINISHED), 1);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Other"});
    Confirm("Other")->OnClick(3);
    Frames(2);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"GP_Finish"});
    EXPECT_TRUE(scene->IsInputLocked());
    // A tutorial level finishes in its own window, at once without a sweep time.
    windows->FindWindow("GP_Finish")->Hide(true);
    scene->layout.effects.Set("end_level_time", -4.0f);
    ASSERT_TRUE(Start("tutorial1.01"));
    Drag(0, 0, 2, 0, kFill);
    ASSERT_TRUE(scene->IsEnded());
    Frames(int(3.0f / kFrameDelta) + 2);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Tutorial_Finish"});
}

// The calls are written down as text in the order they arrive, so one comparison checks the order,
// the window's name and the errors together. A window already open at the handover would add
// "(open)" to its step and fail the comparison.
TEST_F(LevelEndTest, AWinHandsItsResultToItsFinishWindowBeforeSavingAndBeforeTheWindowOpens) {
    std::vector<std::string> steps;
    const gcLevelResult* handed = nullptr;
    record.handResult = [&](const std::string& window, const gcLevelResult& result) {
        handed = &result;
        steps.push_back(window + (windows->FindOpenWindow(window) != nullptr ? " (open)" : "") + " errors " +
                        std::to_string(result.errors));
    };
    // This replaces the fixture's save callback, so the saves counter does not move in this test.
    record.saveAll = [&] { steps.push_back("save"); };
    ApplyServices();
    struct Case {
        const char* level;
        const char* window;
    };
    for (const Case& c : {Case{"pack1.01", "GP_Finish"}, Case{"tutorial1.01", "Tutorial_Finish"}}) {
        SCOPED_TRACE(c.level);
        steps.clear();
        ASSERT_TRUE(Start(c.level));
        // One error, set by hand, marks the record: the text "errors 1" shows that the result of
        // this very level was handed over.
        scene->result.errors = 1;
        Drag(0, 0, 2, 0, kFill);
        ASSERT_TRUE(scene->IsEnded());
        // The scene's own record, not a copy: the window reads it while it shows.
        EXPECT_EQ(handed, &scene->Result());
        EXPECT_EQ(steps, (std::vector<std::string>{std::string(c.window) + " errors 1", "save"}));
        Frames(int(3.0f / kFrameDelta) + 40);
        EXPECT_NE(windows->FindOpenWindow(c.window), nullptr);
        EXPECT_EQ(steps.size(), 2u) << "handed again when the window opened";
        windows->FindWindow(c.window)->Hide(true);
    }
}

// EndLevel returns 1 when it ended the level and 0 when the level had already ended. The late win
// must leave no trace: no stars, no second message, no second save, and the failure stays counted.
TEST_F(LevelEndTest, EndingTwiceRunsTheFirstEndOnly) {
    ASSERT_TRUE(Start("pack1.01"));
    EXPECT_EQ(scene->EndLevel(false), 1);
    EXPECT_EQ(scene->EndLevel(true), 0);
    Frames(1);
    EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_ENDED), 1);
    EXPECT_FALSE(scene->won);
    EXPECT_EQ(player.statistic.GetInt("fail_level_in_row"), 1);
    EXPECT_EQ(LevelOf(packs, "pack1", 0)->GetProperty("stars").GetUInt(), 0u);
    EXPECT_EQ(saves, 1);
}

// Unlike a win, a loss in a tutorial does touch the statistics: both streaks fall from 4 to 0 and
// one failure is counted. Only the life is spared there, as it is where lives don't count, so just
// the first row goes from 3 to 2.
TEST_F(LevelEndTest, ALossCountsItsStatisticsTakesALifeWhereLivesCountAndSaves) {
    const struct {
        const char* level;
        bool heart;
        int lives;
    } cases[] = {{"pack1.01", true, 2}, {"pack1.01", false, 3}, {"tutorial1.01", true, 3}};
    for (const auto& c : cases) {
        // The fixture's takeLife callback reads this flag during the loss, so it has to be set
        // before EndLevel.
        heart = c.heart;
        player.health.count = 3;
        player.health.refillTimes.clear();
        player.InitStatistic();
        player.statistic.Set("without_error_in_row", 4);
        player.statistic.Set("without_hint_in_row", 4);
        saves = 0;
        ASSERT_TRUE(Start(c.level));
        scene->EndLevel(false);
        EXPECT_EQ(player.health.count, c.lives) << c.level << " heart " << c.heart;
        EXPECT_EQ(player.statistic.GetInt("fail_level_in_row"), 1) << c.level;
        EXPECT_EQ(player.statistic.GetInt("without_error_in_row"), 0) << c.level;
        EXPECT_EQ(player.statistic.GetInt("without_hint_in_row"), 0) << c.level;
        EXPECT_EQ(saves, 1) << c.level;
        // The loss has asked for this question; hiding it lets the next row begin without it.
        windows->FindWindow("Confirm_SecondChance")->Hide(true);
        Frames(1);
    }
}

// The lock comes with the loss itself, the pause only with the window. Ten frames before the two
// seconds the level is locked but not paused; four frames after them the question is open and the
// level paused.
TEST_F(LevelEndTest, TheSecondChanceQuestionOpensAfterTwoSecondsLockedAndPausesTheLevel) {
    Lose();
    EXPECT_TRUE(scene->IsInputLocked());
    Frames(int(2.0f / kFrameDelta) - 10);
    EXPECT_FALSE(scene->IsPaused());
    Frames(14);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Confirm_SecondChance"});
    EXPECT_TRUE(scene->IsPaused());
    EXPECT_TRUE(scene->IsInputLocked());
    EXPECT_FLOAT_EQ(Confirm("Confirm_SecondChance")->showDelay, 2.0f);
}

// The lives in the table are those before the loss, which takes one. From 2 one is left, so the
// player is asked to restart; from 1 none is left, so the empty-lives window comes instead.
TEST_F(LevelEndTest, WithoutTheSecondChanceWindowALossAsksToRestartOrSaysTheLivesAreGone) {
    windows->Unload("Confirm_SecondChance");
    // The other windows go as well, and just the three this path can show are created again. The
    // second chance question must stay absent, because a loss would choose it first.
    windows->DeleteAll();
    for (const char* name : {"Confirm_Restart_Finish", "confirm_restart_health_is_empty", "Fade_Transition"})
        ASSERT_NE(windows->CreateWindowFromFile(std::string("w_") + name + ".xml"), nullptr);
    const struct {
        int lives;
        const char* window;
    } cases[] = {{2, "Confirm_Restart_Finish"}, {1, "confirm_restart_health_is_empty"}};
    for (const auto& c : cases) {
        player.health.count = c.lives;
        player.items["life"] = 3;
        Lose();
        Frames(int(2.0f / kFrameDelta) + 4);
        EXPECT_EQ(OpenWindows(), std::vector<std::string>{c.window}) << c.lives;
        EXPECT_TRUE(scene->IsPaused());
        // Yes restarts here; on the empty lives it goes to the store only where it sells.
        Answer(c.window, 3);
        Frames(2);
        if (c.lives == 2) {
            EXPECT_TRUE(scene->IsRunning());
            EXPECT_FALSE(scene->IsEnded());
            EXPECT_FALSE(scene->IsInputLocked());
            EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
        } else {
            EXPECT_TRUE(OpenWindows().empty());  // the cover came and went
            EXPECT_FALSE(scene->IsRunning());
        }
    }
}

// Answer 3 restarts, 4 goes to the purchase question and 5 leaves. Lives are given as they stand
// after the loss. With none left, a restart leads to the empty-lives window, and the lost level
// stays loaded behind it, locked and paused, as it does behind the purchase question.
TEST_F(LevelEndTest, EachSecondChanceAnswerLeadsOnItsWay) {
    const struct {
        const char* name;
        int id;
        int lives;
        std::vector<std::string> open;
        bool running;
    } cases[] = {
        {"restart with a life", 3, 2, {}, true},
        {"restart without a life", 3, 0, {"confirm_restart_health_is_empty"}, true},
        {"buy", 4, 2, {"Confirm_SecondChanceBuy"}, true},
        {"leave (the cover shows and goes at once)", 5, 2, {}, false},
    };
    for (const auto& c : cases) {
        player.items["life"] = 3;
        player.health.count = c.lives + 1;  // the loss takes one
        Lose();
        Frames(int(2.0f / kFrameDelta) + 4);
        Answer("Confirm_SecondChance", c.id);
        // A question that follows an answer gets the same two seconds and four frames to appear as
        // the first one.
        Frames(int(2.0f / kFrameDelta) + 4);
        EXPECT_EQ(OpenWindows(), c.open) << c.name;
        EXPECT_EQ(scene->IsRunning(), c.running) << c.name;
        // Only a real restart brings a fresh level, with no end, no pause and no errors.
        if (c.id == 3 && c.lives > 0) {
            EXPECT_FALSE(scene->IsEnded()) << c.name;
            EXPECT_FALSE(scene->IsPaused()) << c.name;
            EXPECT_EQ(scene->Result().errors, 0) << c.name;
        } else if (!c.open.empty()) {
            EXPECT_TRUE(scene->IsInputLocked()) << c.name;
            EXPECT_TRUE(scene->IsPaused()) << c.name;
        }
        // A question left open would show up in the next row's list of open windows.
        for (const std::string& name : c.open) windows->FindWindow(name)->Hide(true);
        Frames(1);
    }
}

// The cover opens at once while the level still runs beneath it; the level closes within the next
// two frames. The shop follows only when the store was asked for and the record names an in-app
// file; otherwise no window is left open.
TEST_F(LevelEndTest, LeavingThroughTheCoverClosesTheLevelAndTheCoverGoesAgain) {
    const struct {
        bool toStore;
        const char* inapp;
        std::vector<std::string> after;
    } cases[] = {
        {false, "", {}},
        {true, "", {}},  // this edition sells nothing: the menu
        {true, "store.xml", {"Shop"}},
    };
    for (const auto& c : cases) {
        record.inapp = c.inapp;
        ApplyServices();
        ASSERT_TRUE(Start("pack1.01"));
        scene->RestartOrLeave(false, c.toStore);
        EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Fade_Transition"});
        EXPECT_TRUE(scene->IsRunning());
        Frames(2);
        EXPECT_FALSE(scene->IsRunning()) << c.inapp;
        EXPECT_EQ(OpenWindows(), c.after) << c.toStore << c.inapp;
        // The cover is used again for later transitions, so its callback must be gone, or it would
        // run once more at the next showing.
        EXPECT_EQ(windows->FindWindow("Fade_Transition")->shown.function, nullptr);
        for (const std::string& name : c.after) windows->FindWindow(name)->Hide(true);
        Frames(1);
    }
}

// A cell crossed wrongly still counts as opened, which is why a lost level can have its picture
// complete. The second chance then clears the errors and ends the level again as a win, with 3
// stars for no errors.
TEST_F(LevelEndTest, ASecondChanceGoesOnWithNoErrorsAndWinsAtOnceOnAFinishedPicture) {
    Lose();  // the three crossed cells finished the picture
    Frames(int(2.0f / kFrameDelta) + 4);
    ASSERT_TRUE(scene->IsPaused());
    ASSERT_GE(scene->Progress(), 1.0f);
    windows->FindWindow("Confirm_SecondChance")->Hide(true);
    scene->ExecuteCommandString("buy::secondchance");
    EXPECT_TRUE(scene->IsEnded());
    EXPECT_TRUE(scene->won);
    EXPECT_EQ(LevelOf(packs, "pack1", 0)->GetProperty("stars").GetUInt(), 3u);
    EXPECT_EQ(scene->ambient.errorPanel.count, 0);
    // One message comes from the loss and one from the win that replaced it.
    EXPECT_EQ(Count(heard, KAV::MSG_LEVEL_ENDED), 2);

    // One wrong cell short of the picture: play goes on.
    ASSERT_TRUE(Start("pack1.02"));
    Drag(0, 0, 2, 0, SDL_BUTTON_RIGHT);  // 3 errors of 3
    ASSERT_TRUE(scene->IsEnded());
    Frames(int(2.0f / kFrameDelta) + 4);
    windows->FindWindow("Confirm_SecondChance")->Hide(true);
    scene->GrantSecondChance();
    Frames(1);
    EXPECT_FALSE(scene->IsEnded());
    EXPECT_FALSE(scene->IsInputLocked());
    EXPECT_FALSE(scene->IsPaused());
    EXPECT_EQ(scene->Result().errors, 0);
    Drag(3, 0, 5, 0, kFill);
    // The six are the three cells opened by the wrong crosses and the three filled after the
    // second chance, so the earlier progress is kept.
    EXPECT_EQ(scene->process.List(gcProcess::OPENED).size(), 6u);
}

namespace {

// Records what the store reports. The finished counter rises on success only, so a failed purchase
// would leave it at zero.
struct StoreListener : KAV::KC_IGP_DELEGATE {
    void OnProductsReady() override {}
    void OnPurchaseStarted() override { ++started; }
    void OnPurchaseFinished(KAV::KSInAppProduct*, bool success) override { finished += success ? 1 : 0; }
    // The name is copied, so the test doesn't depend on the product afterwards; a null product
    // leaves the name empty.
    void OnPurchaseSucceeded(KAV::KSInAppProduct* product) override { bought = product ? product->name : ""; }
    int started = 0;
    int finished = 0;
    std::string bought;
};

}  // namespace

// Follows the purchase from question to store and back. The ids mean different things in the two
// windows: 4 is buy in the first question but no in the second, where 3 is yes.
TEST_F(LevelEndTest, BuyingTheSecondChanceRunsThePurchaseAndNoOrNothingToSellAsksAgain) {
    KAV::KCInAppManager store;
    StoreListener listener;
    store.delegate = &listener;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<inapp app_key='k'><item name='second_chance' product_id='sc.id' type='C'/></inapp>"));
    ASSERT_TRUE(store.LoadXml(doc.document_element(), "", nullptr));
    record.inApp = &store;
    ApplyServices();

    Lose();
    Frames(int(2.0f / kFrameDelta) + 4);
    Answer("Confirm_SecondChance", 4);
    Frames(int(2.0f / kFrameDelta) + 4);
    ASSERT_EQ(OpenWindows(), std::vector<std::string>{"Confirm_SecondChanceBuy"});
    // No, and the question comes back.
    Answer("Confirm_SecondChanceBuy", 4);
    Frames(int(2.0f / kFrameDelta) + 4);
    ASSERT_EQ(OpenWindows(), std::vector<std::string>{"Confirm_SecondChance"});
    Answer("Confirm_SecondChance", 4);
    Frames(int(2.0f / kFrameDelta) + 4);
    Answer("Confirm_SecondChanceBuy", 3);
    // The purchase starts with the click itself; its outcome arrives during the store updates that
    // follow.
    EXPECT_EQ(listener.started, 1);
    for (int i = 0; i < int(2.0f / kFrameDelta) + 2; ++i) {
        // The test updates the store by hand beside the frames, for about two seconds, so that the
        // purchase can complete.
        store.wrapper->Update();
        Frames(1);
    }
    EXPECT_EQ(listener.bought, "second_chance");
    EXPECT_EQ(listener.finished, 1);

    // Nothing to sell: yes asks again.
    store.products.clear();
    Frames(2);
    // The yes is given directly here, without its window. With the product list empty no purchase
    // begins, so the started count stays at 1 and the first question returns.
    scene->BuySecondChance(1);
    Frames(int(2.0f / kFrameDelta) + 4);
    EXPECT_EQ(OpenWindows(), std::vector<std::string>{"Confirm_SecondChance"});
    EXPECT_EQ(listener.started, 1);
    // The store is a local of this test while the scene lives on until teardown, so the record has
    // to let go of it before the body ends.
    record.inApp = nullptr;
    ApplyServices();
}

namespace gameplay_test {
namespace {

// The question's buy answer shows only where a second chance is on sale; without the
// product it is hidden, as a buy could only come back to the question.
TEST_F(LevelEndTest, TheSecondChanceOffersItsBuyAnswerOnlyWhereItIsOnSale) {
    // The fixture's window files hold no buttons, so one with the id of the buy answer is added by
    // hand. It stays in the window's tree, and its visible flag is read after every loss.
    KAV::KC_GUI_OBJECT* buy = new KAV::KC_GUI_OBJECT(4);
    Confirm("Confirm_SecondChance")->gui->root->AddChild(buy);
    KAV::KCInAppManager store;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<inapp app_key='k'><item name='second_chance' product_id='sc.id' type='C'/></inapp>"));
    ASSERT_TRUE(store.LoadXml(doc.document_element(), "", nullptr));
    // The third round matters as much as the second: a button hidden once must be shown again when
    // the product is back on sale.
    for (const bool onSale : {true, false, true}) {
        SCOPED_TRACE(onSale ? "on sale" : "not on sale");
        record.inApp = onSale ? &store : nullptr;
        ApplyServices();
        // Each round loses a life, so the count is refilled to begin every loss from the same
        // state.
        player.health.count = 3;
        Lose();
        Frames(int(2.0f / kFrameDelta) + 4);
        ASSERT_EQ(OpenWindows(), std::vector<std::string>{"Confirm_SecondChance"});
        EXPECT_EQ(buy->visible, onSale);
        windows->FindWindow("Confirm_SecondChance")->Hide(true);
        Frames(1);
    }
    // The local store must be out of the record before it is destroyed, as the scene outlasts this
    // body.
    record.inApp = nullptr;
    ApplyServices();
}

}  // namespace
}  // namespace gameplay_test
