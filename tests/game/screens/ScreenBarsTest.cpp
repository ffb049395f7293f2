// The hearts and coins bars over the pack grid in the whole game: the countdown as the bar
// prints it, its once-a-second cadence, the note a click shows, and the coins kept current
// by the bus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Pack.h"
#include "engine/data/PackManager.h"
#include "engine/gui/Label.h"
#include "engine/render/Render.h"
#include "engine/runtime/WideFormat.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "game/app/Game.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowBarHealth.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/WindowBarMoney.h"
#include "support/FakeWallClock.h"
#include "support/ScreenFixture.h"

namespace {

using KAV::test::ScreenFixture;

// The countdown text on the hearts bar's chip, in screen pixels.
constexpr int kCountdownX = 904, kCountdownY = 30, kCountdownW = 76, kCountdownH = 28;
// The confirm's buy button of a locked pack.
constexpr int kBuyX = 392, kBuyY = 450;
// The hearts bar's chip.
constexpr int kHeartX = 910, kHeartY = 46;

// Fixture for the two bars. A test calls StartOnPacks first, as the pointers below are null until
// then; after that it changes the player's health or statistics and compares the labels with them.
class Bars : public ScreenFixture {
protected:
    void StartOnPacks() {
        Start(false);
        // A fatal assertion inside Start returns only from Start, so the failure has to be checked
        // here before the game is used.
        if (HasFatalFailure()) return;
        player = game().CreatePlayer(L"tester");
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(context().players.SelectPlayer(L"tester"));
        ASSERT_EQ(context().players.currentPlayer, player);
        game().ShowPacks();
        ASSERT_TRUE(WaitOpen("Heart"));
        ASSERT_TRUE(WaitOpen("Sumie"));
        ASSERT_TRUE(WaitIdle());
        heart = dynamic_cast<gcWindow_BarHealth*>(Window("Heart"));
        coins = dynamic_cast<gcWindow_BarMoney*>(Window("Sumie"));
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(heart->countdownLabel, nullptr);
        ASSERT_NE(coins->moneyLabel, nullptr);
    }

    std::vector<uint32_t> Region(int x, int y, int w, int h) {
        // One frame is drawn first, so the pixels read back include label changes made since the
        // last frame.
        Frames(1);
        return KAV::gRender->ReadBackBuffer(x, y, w, h);
    }

    // A life lost now: one comes back a whole period later.
    void LoseALife() {
        // Set before the life is lost, so the refill runs on this period. At 1800 it far outlasts
        // the four seconds a test watches, and no life comes back in between.
        player->health.refillPeriod = 1800;
        ASSERT_TRUE(player->health.LoseLife());
        player->health.Refresh();
        ASSERT_TRUE(player->health.refilling);
    }

    KAV::test::FakeWallClock clock;
    // Borrowed pointers, filled by StartOnPacks; the fixture never deletes them.
    gcPlayer* player = nullptr;
    gcWindow_BarHealth* heart = nullptr;
    gcWindow_BarMoney* coins = nullptr;
};

TEST_F(Bars, TheCountdownShowsMinutesAndSecondsHoursFromOneHourOnAndFullWithoutOne) {
    ASSERT_NO_FATAL_FAILURE(StartOnPacks());
    const struct {
        double seconds;
        const wchar_t* shown;
    } kCases[] = {{125.0, L"02:05"}, {3599.0, L"59:59"}, {3725.0, L"01:02:05"}, {59.0, L"00:59"}};
    // Each row is written straight into the player's health and shown by a direct ShowLives call,
    // with no frame between, so the countdown cannot move before the comparison. 3725 seconds is 1
    // x 3600 + 2 x 60 + 5, hence 01:02:05, while 3599 still has no hours part.
    for (const auto& row : kCases) {
        player->health.refilling = true;
        player->health.countdown = row.seconds;
        heart->ShowLives();
        EXPECT_EQ(heart->countdownLabel->text, row.shown) << row.seconds;
        EXPECT_EQ(KAV::FormatTime(float(row.seconds)), row.shown);
    }
    // Taken while the last row, 59 seconds, is on the chip; the same rectangle must differ once
    // the text is Full.
    const std::vector<uint32_t> counting = Region(kCountdownX, kCountdownY, kCountdownW, kCountdownH);
    player->health.refilling = false;
    player->health.countdown = 0.0;
    heart->ShowLives();
    EXPECT_EQ(heart->countdownLabel->text, L"Full");
    EXPECT_EQ(heart->fullText, L"Full") << "the label's key looked up once";
    EXPECT_NE(Region(kCountdownX, kCountdownY, kCountdownW, kCountdownH), counting);
    EXPECT_EQ(heart->livesLabel->text, std::to_wstring(player->health.count));
}

TEST_F(Bars, TheHeartsChangeAtMostOnceASecondWhileOpenAndAtOnceOnShow) {
    ASSERT_NO_FATAL_FAILURE(StartOnPacks());
    ASSERT_NO_FATAL_FAILURE(LoseALife());
    std::vector<int> changes;
    std::wstring last = heart->countdownLabel->text;
    // Frames in one second, rounded to the nearest: a frame delta of 1/60 would give 60 even if
    // the float division came out just below it.
    const int second = int(1.0f / kFrameDelta + 0.5f);
    for (int frame = 0; frame < 4 * second; ++frame) {
        Frames(1);
        if (heart->countdownLabel->text == last) continue;
        last = heart->countdownLabel->text;
        // Records the frame number of each text change, so the gaps between entries are measured
        // in frames.
        changes.push_back(frame);
    }
    // Four seconds are watched but three changes suffice, since the first may fall anywhere within
    // a second. The gap check below likewise allows one frame less than a second.
    ASSERT_GE(changes.size(), 3u) << "the countdown runs while the bar is open";
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i] - changes[i - 1], second - 1) << "two changes within a second";
    EXPECT_EQ(heart->livesLabel->text, std::to_wstring(player->health.count));

    // Closed, the lives change; the first frame of the next show already has them.
    HideWindow("Heart", true);
    // The bar must be fully hidden before the health changes, or its own update could show the new
    // values before the reopening does.
    ASSERT_TRUE(WaitHidden("Heart"));
    ASSERT_TRUE(player->health.LoseLife());
    player->health.countdown = 3725.0;
    context().windows.Open("Heart");
    // No frame is stepped after Open, so the text comes from the opening itself. Only hours and
    // minutes are compared, which leaves the seconds free to have moved on.
    EXPECT_EQ(heart->countdownLabel->text.substr(0, 6), L"01:02:");
    EXPECT_EQ(heart->livesLabel->text, std::to_wstring(player->health.count));
}

TEST_F(Bars, AClickOnTheHeartsShowsTheNoteWhichHidesTheFrameItsShowEnds) {
    ASSERT_NO_FATAL_FAILURE(StartOnPacks());
    // Drops the events of reaching the pack grid; the exact list compared at the end may hold only
    // the note's opening and closing.
    TakeWindowEvents();
    Click(kHeartX, kHeartY);
    EXPECT_EQ(TakeClicks(), std::vector<std::string>{"Heart.10"});
    KAV::KCWindow* note = Window("FeedBack_Heart");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(IsOpen("FeedBack_Heart"));
    bool showed = false, hid = false;
    // The limit of 600 frames ends the loop if the note never closes. In every frame the note must
    // be either still in its show transition or already hiding, and once hiding it may not show
    // again.
    for (int frame = 0; frame < 600 && IsOpen("FeedBack_Heart"); ++frame) {
        if (!note->IsHiding()) {
            EXPECT_TRUE(note->inTransition) << "shown and standing at frame " << frame;
            EXPECT_FALSE(hid) << "shown again after hiding";
            showed = true;
        } else {
            hid = true;
        }
        Frames(1);
    }
    EXPECT_TRUE(showed);
    EXPECT_TRUE(hid);
    EXPECT_FALSE(IsOpen("FeedBack_Heart"));
    EXPECT_EQ(note->shown.function, nullptr) << "the note's callback pair is cleared";
    const std::vector<std::string> events = TakeWindowEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"+FeedBack_Heart", "-FeedBack_Heart"}));
}

TEST_F(Bars, TheCoinsFollowAPackBoughtTheSameFrameAndNoOtherStatistic) {
    ASSERT_NO_FATAL_FAILURE(StartOnPacks());
    EXPECT_EQ(coins->starsLabel->text, std::to_wstring(context().packs.GetTotalStars()));
    // The second pack of the grid sold for coins (the shipped ones open by stars).
    const int card = 1;
    KAV::KCPack* locked = &context().packs.GetPacks(KAV::PACK_NORMAL).at(card);
    // With the lock and a price set, the click on this card leads to the buy question.
    locked->properties.Set("is_lock", true);
    locked->properties.Set("price", 60);
    Window("Packs")->Refresh();
    const int price = locked->GetProperty("price").GetInt();
    ASSERT_GT(price, 0);
    // Adds 100 coins for the price of 60, so the purchase is affordable whatever non-negative sum
    // the player started with.
    player->AddStatistic("money", price + 40);
    const int money = player->statistic.GetInt("money");
    EXPECT_EQ(coins->moneyLabel->text, std::to_wstring(money)) << "a change of the coins shows at once";

    std::vector<std::wstring> shown;
    player->AddStatistic("hint_use", 3);
    shown.push_back(coins->moneyLabel->text);
    // A rewrite with the same number would go unnoticed, so a marker text replaces it: it survives
    // only if the hint statistic leaves the label alone.
    coins->moneyLabel->SetText("untouched");
    player->AddStatistic("hint_use", 1);
    shown.push_back(coins->moneyLabel->text);
    EXPECT_EQ(shown, (std::vector<std::wstring>{std::to_wstring(money), L"untouched"}));
    coins->moneyLabel->SetText(std::to_string(money));

    const int cardX[] = {384, 632, 880}, cardY[] = {324, 544};
    // Card 1 is column 1 % 3 = 1 and row 1 / 3 = 0, so the click lands on 632, 324.
    Click(cardX[card % 3], cardY[card / 3]);
    ASSERT_TRUE(WaitOpen("confirm_pack_buy"));
    // Press and release are sent by hand with a single frame each, so the checks below see the
    // state right after the frame that handled the release.
    MoveTo(kBuyX, kBuyY);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Frames(1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Frames(1);
    // The frame that took the release spent the coins and showed them.
    EXPECT_EQ(player->statistic.GetInt("money"), money - price);
    EXPECT_EQ(coins->moneyLabel->text, std::to_wstring(money - price));
}

}  // namespace
