// Hints through real presses on the hint button: the flight, the landing opening its
// cell as a move, the hint given back when the cell opened meanwhile, the lock of an
// ended level kept; the flight's curve, drawn, read back in pixels; nothing left flying
// after a restart; bonus coins paid at once and counted on the label at their arrival.
#include <cmath>

#include "LevelEndFixture.h"
#include "engine/objects/MessageIds.h"
#include "game/gameplay/ControlButtonHint.h"
#include "engine/render/Render.h"
#include "support/Colors.h"
#include "support/LevelSceneFiles.h"
#include "support/RenderFixture.h"

using namespace gameplay_test;

namespace {

constexpr uint32_t kHintColor = 0xFFFF8000;  // no other picture of the scene
constexpr int kHintX = 100;  // where the hint animation stands before its first flight
constexpr int kHintY = 120;

const char* const kEffectsXml =
    "<effects><animations>"
    "<square name='square' TEXTURE='yes.png'><ANIMATION/></square>"
    "<cross name='cross' TEXTURE='no.png'><ANIMATION/></cross>"
    "<hint name='hint' TEXTURE='hint.png'><HOT_SPOT>HS_MID</HOT_SPOT><POS>100 120</POS>"
    "<ANIMATION grid='1 1' frames='1' fps='10' loop='true'/></hint>"
    "<money name='money' TEXTURE='coin.png'><HOT_SPOT>HS_MID</HOT_SPOT>"
    "<ANIMATION grid='1 1' frames='1' fps='10' loop='true'/></money>"
    "</animations>"
    "<settings><param key='open_delay' value='0'/><param key='end_level_time' value='0.5'/></settings>"
    "<hint_fly deflection1='-60' deflection2='-30' speed='600'>"
    "<particles_finish texture='spark.png' maxCount='10' frequency='20'><lifetime>0.2</lifetime></particles_finish>"
    "<particles_follow texture='spark.png' maxCount='10' frequency='20'><lifetime>0.2</lifetime></particles_follow>"
    "</hint_fly>"
    "<bonus_effect speed='900' deflection='-40' endpos='100 600'>"
    "<font fntName='digits' fntColor='FFFFFFFF'><motion time='0.1'/><text value='%d'/></font>"
    "</bonus_effect></effects>";

class HintFlight : public LevelEndTest {
protected:
    void SetUp() override {
        LevelEndTest::SetUp();
        if (HasFatalFailure()) return;
        WriteStrip("hint.png", 10, 10, {kHintColor});
        WriteStrip("coin.png", 8, 8, {0xFFFFFF00});
        WriteStrip("spark.png", 2, 2, {0xFF808080});
        WriteFile("flight_effects.xml", kEffectsXml);
        // "###.." with every painted cell a bonus cell.
        std::string bonus = KAV::test::LevelXml({"###.."});
        bonus.replace(bonus.find("bonuses='0'"), 11, "bonuses='3'");
        folder_->Write("pack3/main/pack.xml",
                       "<pack size='100 50'><property><param key='background' value='back.png'/></property></pack>");
        folder_->Write("pack3/main/pages.xml", "<pages cols='2' rows='2'><cell size='40 30'/></pages>");
        folder_->Write("pack3/01.xml", bonus);
        LoadRepository();
        ReloadPacks();
        gcGameplay::flightStartTaken = false;
        record.resources["effects"] = "flight_effects.xml";
        ApplyServices();
        MakeScene();
        ASSERT_TRUE(scene->LoadEffects());
        hints_.AddHandler(KAV::MSG_HINT_STARTED, this, +[](void* t) {
            static_cast<HintFlight*>(t)->heard.push_back(KAV::MSG_HINT_STARTED);
        });
        hints_.AddHandler(KAV::MSG_HINT_USED, this, +[](void* t) {
            static_cast<HintFlight*>(t)->heard.push_back(KAV::MSG_HINT_USED);
        });
        bus.AddListener(&hints_);
    }
    void TearDown() override {
        bus.RemoveListener(&hints_);
        LevelEndTest::TearDown();
    }

    // A real press on the hint counter, then the button's slide out (0.5 s).
    void PressHint() {
        MoveTo(300, 200);
        PressButton(SDL_BUTTON_LEFT);
        ReleaseButton(SDL_BUTTON_LEFT);
        Frames(int(0.5f / kFrameDelta) + 2);
    }
    gcElement* Target() const {
        auto* flight = static_cast<KAV::G_EFFECT_T<gcElement*>*>(scene->hintFlight);
        return flight != nullptr && !flight->targets.empty() ? flight->targets.front() : nullptr;
    }
    // Frames until the flight has landed (at most 3 s).
    void Land() {
        for (int i = 0; i < 180 && scene->hintFlight != nullptr; ++i) Frames(1);
        Frames(2);
    }
    // The centre of the hint's colour on the drawn frame; (-1, -1) when not drawn.
    KAV::KS_VECTOR2 HintSeen() {
        DrawFrame();
        scene->Draw();
        double sx = 0, sy = 0;
        int n = 0;
        const std::vector<uint32_t> frame = KAV::gRender->ReadBackBuffer(0, 0, 1024, 768);
        for (int y = 0; y < 768; y += 1)
            for (int x = 0; x < 1024; x += 1)
                if (KAV::test::ColorNear(frame[size_t(y * 1024 + x)], kHintColor, 24)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        EndFrame();
        if (n == 0) return {-1.0f, -1.0f};
        return {float(sx / n), float(sy / n)};
    }
    int Heard(int id) const { return int(std::count(heard.begin(), heard.end(), id)); }

private:
    KAV::gListener hints_;
};

}  // namespace

TEST_F(HintFlight, ControlPointsLieAThirdAndTwoThirdsAlongRaisedByTheDeflections) {
    const struct {
        KAV::KS_VECTOR2 s, c;
        int d1, d2;
        KAV::KS_VECTOR3 a, b;
    } cases[] = {
        {{0, 0}, {300, 600}, 0, 0, {99, 198, 0}, {198, 396, 0}},
        {{100, 120}, {400, 120}, -60, -30, {199, 60, 0}, {298, 90, 0}},
        {{500, 500}, {200, 200}, 40, -40, {401, 441, 0}, {302, 262, 0}},
    };
    for (const auto& c : cases) {
        KAV::KS_VECTOR3 a, b;
        gcGameplay::HintControlPoints(c.s, c.c, c.d1, c.d2, a, b);
        EXPECT_NEAR(a.x, c.a.x, 1e-3) << c.d1;
        EXPECT_NEAR(a.y, c.a.y, 1e-3) << c.d1;
        EXPECT_NEAR(b.x, c.b.x, 1e-3) << c.d2;
        EXPECT_NEAR(b.y, c.b.y, 1e-3) << c.d2;
        EXPECT_EQ(a.z, 0.0f);
    }
}

TEST_F(HintFlight, APressedHintFliesLockedAndOpensItsCellAsAMove) {
    ASSERT_TRUE(Start("pack1.01"));
    ASSERT_EQ(scene->Result().hints, 2);
    PressHint();
    ASSERT_NE(scene->hintFlight, nullptr);
    EXPECT_EQ(Heard(KAV::MSG_HINT_STARTED), 1);
    EXPECT_TRUE(scene->IsInputLocked());
    EXPECT_EQ(scene->Result().hints, 1);
    EXPECT_EQ(scene->Result().hintsUsed, 1);
    EXPECT_EQ(scene->controls.Hint()->count, 1);
    gcElement* cell = Target();
    ASSERT_NE(cell, nullptr);
    // Presses during the flight reach nothing.
    Tap(3, 0, SDL_BUTTON_LEFT);
    EXPECT_EQ(scene->Result().errors, 0);
    Land();
    EXPECT_TRUE(cell->opened);
    EXPECT_FALSE(scene->IsInputLocked());
    EXPECT_EQ(Heard(KAV::MSG_HINT_USED), 1);
    EXPECT_EQ(player.statistic.GetInt("hint_use"), 1);
    EXPECT_EQ(scene->Result().money, 1);  // paid as a player's cell
    // A third of the picture passes the first refill step.
    EXPECT_EQ(scene->Result().refills, 1);
    EXPECT_EQ(scene->Result().hints, 2);
    EXPECT_EQ(scene->Result().hintsUsed, 1);
}

TEST_F(HintFlight, AHintThatCompletesThePictureWinsAndTheLevelStaysLocked) {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 1, 0, SDL_BUTTON_LEFT);
    ASSERT_FALSE(scene->IsEnded());
    PressHint();
    ASSERT_NE(scene->hintFlight, nullptr);
    Land();
    EXPECT_TRUE(scene->IsEnded());
    EXPECT_TRUE(scene->won);
    EXPECT_TRUE(scene->IsInputLocked());
}

TEST_F(HintFlight, ALevelEndedDuringTheFlightKeepsItsLockAfterTheLanding) {
    ASSERT_TRUE(Start("pack1.02"));
    PressHint();
    ASSERT_NE(scene->hintFlight, nullptr);
    scene->EndLevel(false);
    Land();
    EXPECT_TRUE(scene->IsEnded());
    EXPECT_TRUE(scene->IsInputLocked());
}

TEST_F(HintFlight, ACellOpenedDuringTheFlightGivesTheHintBack) {
    ASSERT_TRUE(Start("pack1.02"));
    PressHint();
    gcElement* cell = Target();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(scene->process.OpenCell(KAV::KS_POINT{cell->column, cell->row}));
    Frames(2);
    ASSERT_TRUE(cell->opened);
    const size_t opened = scene->process.List(gcProcess::OPENED).size();
    Land();
    EXPECT_EQ(scene->Result().hints, 2);
    EXPECT_EQ(scene->Result().hintsUsed, 0);
    EXPECT_EQ(Heard(KAV::MSG_HINT_USED), 0);
    EXPECT_EQ(player.statistic.GetInt("hint_use"), 0);
    EXPECT_EQ(scene->process.List(gcProcess::OPENED).size(), opened);
    EXPECT_FALSE(scene->IsInputLocked());
}

TEST_F(HintFlight, WithNoCellToHintNothingChangesAndTheButtonComesBack) {
    ASSERT_TRUE(Start("pack1.01"));
    scene->ExecuteCommandString("process::is_block::true");
    PressHint();
    EXPECT_EQ(scene->hintFlight, nullptr);
    EXPECT_EQ(Heard(KAV::MSG_HINT_STARTED), 0);
    EXPECT_EQ(scene->Result().hints, 2);
    EXPECT_EQ(scene->Result().hintsUsed, 0);
    EXPECT_FALSE(scene->IsInputLocked());
    Frames(int(0.5f / kFrameDelta) + 2);
    // The counter is back where a press finds it.
    scene->ExecuteCommandString("process::is_block::false");
    PressHint();
    EXPECT_NE(scene->hintFlight, nullptr);
}

TEST_F(HintFlight, UncountedHintsStillFlyAndLeaveTheCountsAlone) {
    record.inapp = "store.xml";
    ApplyServices();
    MakeScene();
    ASSERT_TRUE(scene->LoadEffects());
    ASSERT_TRUE(Start("pack1.02"));
    ASSERT_TRUE(scene->Result().noCount);
    gcGameplay::UseHint(scene.get());
    ASSERT_NE(scene->hintFlight, nullptr);
    Land();
    EXPECT_EQ(scene->process.List(gcProcess::OPENED).size(), 1u);
    EXPECT_EQ(scene->Result().hints, 0);
    EXPECT_EQ(scene->Result().hintsUsed, 0);
}

TEST_F(HintFlight, TheHintIsDrawnFromItsFirstPlaceAlongTheCurveOntoTheCell) {
    ASSERT_TRUE(Start("pack1.01"));
    EXPECT_EQ(HintSeen().x, -1.0f);  // transparent until it flies
    gcGameplay::UseHint(scene.get());
    gcElement* cell = Target();
    ASSERT_NE(cell, nullptr);
    const KAV::KS_VECTOR2 s{float(kHintX), float(kHintY)};
    const KAV::KS_VECTOR2 c{cell->transform.posX, cell->transform.posY};
    KAV::KS_VECTOR2 at = HintSeen();
    EXPECT_NEAR(at.x, s.x, 1.5);
    EXPECT_NEAR(at.y, s.y, 1.5);
    KAV::KS_VECTOR3 a, b;
    gcGameplay::HintControlPoints(s, c, -60, -30, a, b);
    const float duration = std::hypot(c.x - s.x, c.y - s.y) / 600.0f;  // the chord at the flight's speed
    const auto curve = [&](int frames) {
        const float t = float(frames) * kFrameDelta / duration;
        const float u = 1.0f - t;
        return KAV::KS_VECTOR2{u * u * u * s.x + 3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t * c.x,
                               u * u * u * s.y + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * c.y};
    };
    const int half = int(std::lround(duration / 2.0f / kFrameDelta));
    Frames(half);
    at = HintSeen();
    EXPECT_NEAR(at.x, curve(half).x, 2.0);
    EXPECT_NEAR(at.y, curve(half).y, 2.0);
    // Above the straight line: the deflections bend it upwards.
    EXPECT_LT(at.y, s.y + (c.y - s.y) * (at.x - s.x) / (c.x - s.x) - 10.0f);
    const int last = int(duration / kFrameDelta) - 1;
    Frames(last - half);
    at = HintSeen();
    EXPECT_NEAR(at.x, curve(last).x, 2.0);
    EXPECT_NEAR(at.y, curve(last).y, 2.0);
    // Short of the cell by what the rest of the flight covers at the curve's end speed
    // (its tangent there is 3 (c - b) over the flight's time).
    const float left = duration - float(last) * kFrameDelta;
    const float endSpeed = 3.0f * std::hypot(c.x - b.x, c.y - b.y) / duration;
    EXPECT_LE(std::hypot(at.x - c.x, at.y - c.y), left * endSpeed + 2.0f);
    Land();
    EXPECT_EQ(HintSeen().x, -1.0f);  // transparent again once landed

    // The next flight starts where the first one did, wherever the hint now stands.
    gcGameplay::UseHint(scene.get());
    at = HintSeen();
    EXPECT_NEAR(at.x, s.x, 1.5);
    EXPECT_NEAR(at.y, s.y, 1.5);
}

TEST_F(HintFlight, ARestartDuringAFrozenFlightLeavesNothingFlying) {
    ASSERT_TRUE(Start("pack1.02"));
    PressHint();
    ASSERT_NE(scene->hintFlight, nullptr);
    Frames(5);
    scene->ExecuteCommandString("pause");  // as the focus loss under the pause menu
    Frames(5);
    scene->ExecuteCommandString("restart");
    EXPECT_EQ(scene->hintFlight, nullptr);
    EXPECT_TRUE(scene->effects.empty());
    Frames(int(3.0f / kFrameDelta));
    EXPECT_TRUE(scene->process.List(gcProcess::OPENED).empty());
    EXPECT_EQ(scene->Result().hints, 2);
    EXPECT_EQ(scene->Result().hintsUsed, 0);
    EXPECT_FALSE(scene->IsInputLocked());
    EXPECT_EQ(HintSeen().x, -1.0f);
    // Closing the level mid-flight is as safe.
    PressHint();
    ASSERT_NE(scene->hintFlight, nullptr);
    scene->CloseLevel();
    EXPECT_TRUE(scene->effects.empty());
}

TEST_F(HintFlight, TwoBonusCellsPayAtOnceCountOnTheLabelAtEachArrivalAndUndoTakesBoth) {
    ASSERT_TRUE(Start("pack3.01"));
    ASSERT_EQ(scene->layout.bonuses, 3u);
    Drag(0, 0, 1, 0, SDL_BUTTON_LEFT);
    EXPECT_EQ(scene->Result().money, 2 + 2 * 10);
    EXPECT_EQ(scene->bonusEffects.size(), 2u);
    EXPECT_EQ(MoneyShown(), 2);
    std::vector<int> shown;
    for (int i = 0; i < 120 && !scene->bonusEffects.empty(); ++i) {
        Frames(1);
        const int now = MoneyShown();
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 12, 22}));
    EXPECT_TRUE(scene->bonusEffects.empty());
    EXPECT_TRUE(scene->effects.empty());
    scene->ExecuteCommandString("process::undo");
    Frames(2);
    EXPECT_EQ(scene->Result().money, 0);
    EXPECT_EQ(MoneyShown(), 0);
}

// An undo while the bonus coins still fly takes them from the level at once; their
// arrival then adds nothing to the counter, which ends on what the level has.
TEST_F(HintFlight, BonusCoinsUndoneInFlightLeaveTheCounterOnTheLevelsMoney) {
    ASSERT_TRUE(Start("pack3.01"));
    Drag(0, 0, 1, 0, SDL_BUTTON_LEFT);
    ASSERT_EQ(scene->bonusEffects.size(), 2u);
    EXPECT_EQ(scene->ambient.money, scene->Result().money - scene->coinsInFlight);
    scene->ExecuteCommandString("process::undo");
    Frames(2);
    EXPECT_EQ(scene->Result().money, 0);
    for (int i = 0; i < 120 && !scene->bonusEffects.empty(); ++i) Frames(1);
    EXPECT_EQ(scene->coinsInFlight, 0);
    EXPECT_EQ(scene->ambient.money, 0);
    EXPECT_EQ(MoneyShown(), 0);
}
