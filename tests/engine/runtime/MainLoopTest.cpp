/*
 * Checks the engine's life from start-up through the update and draw steps to shutdown, with small
 * delegates that count their calls. The pacing tests call UpdateStep and DrawStep directly under a
 * fake clock, so elapsed time and sleeps are exact. State is shared through globals such as
 * gApplication and gFrameDelta, so the counters are reset before use and the timers are reset once
 * the fake clock is in place.
 */
#include "engine/runtime/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <csignal>
#include <memory>

#include "engine/objects/PropertyMap.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "engine/platform/Events.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/MessagePump.h"
#include "engine/runtime/Threads.h"
#include "engine/sound/SoundDevice.h"
#include "support/EngineFixture.h"
#include "support/FakeClock.h"

namespace KAV {
namespace {

int gStarts, gExits, gUpdates, gDraws, gKeyDowns;
float gGameTime;
uint32_t gSoundThreadCodeAtExit;

void ResetCounters() {
    gStarts = gExits = gUpdates = gDraws = gKeyDowns = 0;
    gGameTime = 0.0f;
    gSoundThreadCodeAtExit = 0;
}
int CountStart(intptr_t) { return ++gStarts; }
// Samples the sound thread's exit code while OnExit runs, so that a test can tell whether the
// thread was still alive at that moment.
int CountExit(intptr_t) {
    gSoundThreadCodeAtExit = gApplication->soundThread ? gApplication->soundThread->ExitCode() : 0;
    return ++gExits;
}
int CountUpdate(intptr_t) { return ++gUpdates; }
int CountKeyDown(intptr_t) { return ++gKeyDowns; }
// The game does its timed work while drawing, by the frame delta.
int AdvanceGame(intptr_t) {
    gGameTime += gFrameDelta;
    return ++gDraws;
}
int ReturnFive(intptr_t) { return 5; }
// Clears the running flag from inside an update, which is how the loop test ends RunMainLoop.
int QuitAfterThreeUpdates(intptr_t) {
    if (++gUpdates == 3) gApplication->running = 0;
    return 1;
}

class MainLoopTest : public test::EngineTest {
protected:
    void SetUp() override {
        ResetCounters();
        test::EngineTest::SetUp();
    }
};

// Without InitEngine the loop must end at once: neither OnStart nor OnExit fires and no sound
// thread is created.
TEST(MainLoop, RunMainLoopWithoutInitEngineFiresNothing) {
    ResetCounters();
    test::ClearDelegates();
    gApplication = CreateApplication();
    InstallDelegate(EngineDelegate::OnStart, &CountStart);
    InstallDelegate(EngineDelegate::OnExit, &CountExit);
    RunMainLoop();
    EXPECT_EQ(gStarts, 0);
    EXPECT_EQ(gExits, 0);
    EXPECT_EQ(gApplication->running, 0);
    EXPECT_EQ(gApplication->soundThread, nullptr);
    test::ClearDelegates();
}

TEST(MainLoop, StepFrameWhileNotRunning) {
    gApplication = CreateApplication();
    EXPECT_EQ(StepFrame(), -109);
}

// An update cap of 0 means no limit; several pacing tests below rely on this default.
TEST(MainLoop, ApplicationDefaults) {
    KCApplication* app = CreateApplication();
    EXPECT_EQ(app->title, "Kavro Game");
    EXPECT_EQ(app->width, 1024);
    EXPECT_EQ(app->height, 768);
    EXPECT_EQ(app->drawCap, 60);
    EXPECT_EQ(app->updateCap, 0);
    EXPECT_EQ(app->fullscreen, 0);
    EXPECT_EQ(app->keepAspect, 0);
    app->drawCap = 1;
    EXPECT_EQ(CreateApplication()->drawCap, 60);  // every call starts afresh
}

// POSIX keeps the low eight bits of an exit status. 100500 - 392 * 256 = 148, so 148 is in the
// list to show that only the full code 100500, not its low byte, counts as success.
TEST(MainLoop, ExitStatusKeepsTheEngineCodesInside) {
    EXPECT_EQ(ProcessExitStatus(100500), 0);
    for (int code : {-100500, -108, -112, -1, 0, 1, 148}) EXPECT_NE(ProcessExitStatus(code), 0) << code;
}

// Until the game installs its own close handler, a close request (here SIGTERM) ends
// the process at once, and as a failure.
TEST(MainLoopDeathTest, CloseRequestBeforeTheGamesHandlerEndsTheProcessAsAFailure) {
    // A process killed by the signal itself would not match ExitedWithCode(1), so the test also
    // shows that SIGTERM is caught and reaches OnClose through PumpMessages.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ASSERT_TRUE(platform::InitEvents());
            InstallDelegate(EngineDelegate::OnClose, &FatalExit);
            std::raise(SIGTERM);
            PumpMessages();
            std::_Exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "");
}

// InitEngine returns the result of firing OnInit: -108 for an empty slot, 0 for a record without a
// function, otherwise the function's own value. The engine objects are created in all three cases,
// even when the result is negative.
TEST(MainLoop, InitEngineAnswersWhatOnInitAnswers) {
    struct Row {
        KSCallback* record;
        int expected;
    } rows[] = {{nullptr, -108}, {new KSCallback, 0}, {KSCallback::Create(&ReturnFive), 5}};
    for (const Row& row : rows) {
        test::ClearDelegates();
        gApplication = CreateApplication();
        SetDelegate(EngineDelegate::OnInit, row.record);
        EXPECT_EQ(InitEngine("Init test"), row.expected);
        EXPECT_EQ(gApplication->title, "Init test");
        EXPECT_NE(gInput, nullptr);
        EXPECT_NE(gAppWindow, nullptr);
        EXPECT_NE(gRender, nullptr);
        EXPECT_NE(gFrameTimer, nullptr);
        EXPECT_NE(gSoundDevice, nullptr);  // stays even without an audio device
        EXPECT_NE(gRepository, nullptr);
        EXPECT_NE(gDelegates[EngineDelegate::OnFrame], nullptr);
        EXPECT_NE(gDelegates[EngineDelegate::OnReleaseResource], nullptr);
        EXPECT_GT(gApplication->desktopWidth, 0);
        // Shutdown has to bring the globals back to null, which also lets the next row initialise
        // the engine again.
        EXPECT_EQ(ShutdownEngine(), 1);
        EXPECT_EQ(gInput, nullptr);
        EXPECT_EQ(gAppWindow, nullptr);
        EXPECT_EQ(gRender, nullptr);
        EXPECT_EQ(gFrameTimer, nullptr);
        EXPECT_EQ(gSoundDevice, nullptr);
        EXPECT_EQ(gRepository, nullptr);
        EXPECT_EQ(gCommandLine, nullptr);
        EXPECT_EQ(gDelegates[EngineDelegate::OnFrame], nullptr);
        EXPECT_EQ(gDelegates[EngineDelegate::OnReleaseResource], nullptr);
    }
    test::ClearDelegates();
}

// OnExit runs while the sound thread is still active. Its record is still there after RunMainLoop
// returns, and ShutdownEngine then clears it and leaves gThreads empty.
TEST_F(MainLoopTest, LoopRunsUntilTheFlagDropsThenStopsTheSoundThread) {
    InstallDelegate(EngineDelegate::OnStart, &CountStart);
    InstallDelegate(EngineDelegate::OnExit, &CountExit);
    InstallDelegate(EngineDelegate::OnUpdate, &QuitAfterThreeUpdates);
    RunMainLoop();
    EXPECT_EQ(gStarts, 1);
    EXPECT_EQ(gExits, 1);
    EXPECT_EQ(gUpdates, 3);
    EXPECT_EQ(gSoundThreadCodeAtExit, platform::kThreadStillActive);
    ASSERT_NE(gApplication->soundThread, nullptr);
    ShutdownEngine();
    EXPECT_EQ(gApplication->soundThread, nullptr);
    EXPECT_TRUE(gThreads.empty());
}

TEST_F(MainLoopTest, UncappedUpdatesRunEveryPassWithoutSleeping) {
    test::FakeClock clock;
    // The timer was started before the fake clock took over. Without the reset, its first delta
    // would measure the gap between two unrelated clocks.
    gApplication->pacingTimer.Reset();
    InstallDelegate(EngineDelegate::OnUpdate, &CountUpdate);
    for (int i = 0; i < 5; ++i) {
        UpdateStep();
        clock.Advance(3);
    }
    EXPECT_EQ(gUpdates, 5);
    EXPECT_TRUE(clock.Sleeps().empty());
}

// A pass that comes before the next update is due must neither pump messages nor change the frame
// delta or the frame timer. Otherwise input would be handled, and time used up, in a pass that
// runs no update.
TEST_F(MainLoopTest, EarlyPassSleepsTheRestAndTouchesNothing) {
    test::FakeClock clock;
    KCApplication& app = *gApplication;
    app.pacingTimer.Reset();
    gFrameTimer->Reset();
    app.updateCap = 60;
    InstallDelegate(EngineDelegate::OnUpdate, &CountUpdate);
    InstallDelegate(EngineDelegate::OnKeyDown, &CountKeyDown);
    // A recognisable value that no tick in this test produces, so a change by the early pass would
    // show.
    gFrameDelta = 0.5f;

    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&press);

    // At 60 updates a second one is due after 1000 / 60 = 16.67 ms, so 16.67 - 4 = 12.67 ms
    // remain.
    clock.Advance(4);  // 4 ms of the 16.67 due
    UpdateStep();
    ASSERT_EQ(clock.Sleeps().size(), 1u);
    EXPECT_EQ(clock.Sleeps()[0], 12u);  // 12.67 ms, truncated
    EXPECT_EQ(gUpdates, 0);
    EXPECT_EQ(gKeyDowns, 0);  // the press waits in the queue
    EXPECT_FLOAT_EQ(gFrameDelta, 0.5f);
    EXPECT_FLOAT_EQ(gFrameTimer->total, 0.0f);

    clock.Advance(1);
    // The fake sleep moves the clock by 12 ms, so 4 + 12 + 1 = 17 ms have passed, more than the
    // 16.67 due. The frame delta covers all 17 ms, including the early pass.
    UpdateStep();  // the sleep plus 1 ms: due now
    EXPECT_EQ(gUpdates, 1);
    EXPECT_EQ(gKeyDowns, 1);
    EXPECT_FLOAT_EQ(gFrameDelta, 0.017f);
}

// The 1250 ms pass crosses the one-second mark. Both the count and the accumulator return to 0, so
// the extra 250 ms are not carried into the next second.
TEST_F(MainLoopTest, UpdateCountResetsEverySecondDroppingTheSurplus) {
    test::FakeClock clock;
    KCApplication& app = *gApplication;
    app.pacingTimer.Reset();
    app.updateCap = 10;
    clock.Advance(1250);
    UpdateStep();
    EXPECT_FLOAT_EQ(app.updateAccumulator, 0.0f);
    EXPECT_EQ(app.updateCount, 0);
}

// With a present that does not block, most passes find no update due. Game time must
// still follow the clock: only passes whose update ran add their delta.
TEST_F(MainLoopTest, GameTimeFollowsTheClockWhenPresentingDoesNotBlock) {
    test::FakeClock clock;
    KCApplication& app = *gApplication;
    app.pacingTimer.Reset();
    gFrameTimer->Reset();
    app.updateCap = 60;
    app.drawCap = 60;
    app.running = 1;
    InstallDelegate(EngineDelegate::OnUpdate, &CountUpdate);
    InstallDelegate(EngineDelegate::OnDraw, &AdvanceGame);
    const uint32_t start = clock.Now();
    int passes = 0;
    // Two seconds at 60 a second give about 120 updates and 120 draws. The tolerances allow for
    // truncated sleeps and for the resets at each full second.
    while (clock.Now() - start < 2000) {
        UpdateStep();
        DrawStep();
        // Sleeps are truncated to whole milliseconds, so a remainder below 1 ms becomes 0. Without
        // this step the fake clock could stand still and the loop would not end.
        clock.Advance(1);  // the pass's own work
        ++passes;
    }
    EXPECT_GT(passes, 2 * gUpdates);  // most passes waited
    EXPECT_NEAR(gUpdates, 120, 3);
    EXPECT_NEAR(gDraws, 120, 4);
    EXPECT_NEAR(gGameTime, 2.0f, 0.07f);
}

// A cap of 20 means one draw per 50 ms, so about one in five of the 10 ms passes draws although
// each of them updates.
TEST_F(MainLoopTest, DrawsAreGatedByTheirCap) {
    test::FakeClock clock;
    KCApplication& app = *gApplication;
    app.pacingTimer.Reset();
    gFrameTimer->Reset();
    app.drawCap = 20;  // updates uncapped: every pass updates
    InstallDelegate(EngineDelegate::OnDraw, &AdvanceGame);
    for (int i = 0; i < 100; ++i) {  // one second in 10 ms passes
        clock.Advance(10);
        UpdateStep();
        DrawStep();
    }
    // 20 a second, give or take the rounding of the summed deltas.
    EXPECT_LE(gDraws, 20);
    EXPECT_GE(gDraws, 19);
}

// A draw step that finds the device lost does not fire OnDraw or raise the count. The 20 ms stay
// in the accumulator, so the time still counts towards the next draw.
TEST_F(MainLoopTest, LostFrameIsNotCountedButKeepsItsDelta) {
    test::FakeClock clock;
    KCApplication& app = *gApplication;
    app.pacingTimer.Reset();
    gFrameTimer->Reset();
    // With no draw cap, the lost device is the only thing that can hold the draw back.
    app.drawCap = 0;
    InstallDelegate(EngineDelegate::OnDraw, &AdvanceGame);
    clock.Advance(20);
    UpdateStep();
    gRender->SimulateDeviceLoss(1);
    DrawStep();
    EXPECT_EQ(gDraws, 0);
    EXPECT_EQ(app.drawCount, 0);
    EXPECT_FLOAT_EQ(app.drawAccumulator, 0.020f);
}

// Goes through the OnFrame slot that InitEngine fills, as an outside caller would. The frame
// answers 1 while the application runs; once the flag is 0, StepFrame answers -109 and runs no
// update.
TEST_F(MainLoopTest, StepFrameRunsOneUpdateAndOneDraw) {
    gApplication->running = 1;
    gApplication->drawCap = 0;
    InstallDelegate(EngineDelegate::OnUpdate, &CountUpdate);
    InstallDelegate(EngineDelegate::OnDraw, &AdvanceGame);
    EXPECT_EQ(KSCallback::Call(gDelegates[EngineDelegate::OnFrame]), 1);
    EXPECT_EQ(gUpdates, 1);
    EXPECT_EQ(gDraws, 1);
    gApplication->running = 0;
    EXPECT_EQ(StepFrame(), -109);
    EXPECT_EQ(gUpdates, 1);
}

// Starting from 800x600 shows that the call overwrites the size instead of keeping it. The
// application and the window must agree afterwards, and keepAspect is switched on even for
// windowed mode.
TEST_F(MainLoopTest, SetScreenModeGoesToTheFixedLogicalSize) {
    KCApplication& app = *gApplication;
    app.width = 800;
    app.height = 600;
    SetScreenMode(false);
    EXPECT_EQ(app.width, 1024);
    EXPECT_EQ(app.height, 768);
    EXPECT_EQ(app.keepAspect, 1);
    EXPECT_EQ(gAppWindow->keepAspect, 1);
    EXPECT_EQ(gAppWindow->width, 1024);
    EXPECT_EQ(gAppWindow->fullscreen, 0);
}

// The record is found by its payload pointer, not by name. The return value is 0 for a match and
// for an unknown pointer alike, so the reference counts are what tell the cases apart.
TEST(MainLoop, ReleaseResourceByObjectDropsOneReferenceOfTexturesAndXmlOnly) {
    gRepository = new KCRepository;
    auto* document = new pugi::xml_document;
    int soundStandIn = 0;
    auto xml = std::make_unique<KCResource>("a.xml");
    xml->payload = document;
    xml->kind = RK_XML;
    // Starting at 2 leaves one reference after the release, so the record can still be read
    // through xmlRecord.
    xml->refCount = 2;
    auto sound = std::make_unique<KCResource>("b.ogg");
    sound->payload = &soundStandIn;
    sound->kind = RK_SOUND;
    sound->refCount = 2;
    // The raw pointers are taken before the moves below, which hand the records to the repository
    // and leave both unique_ptrs null.
    KCResource* xmlRecord = xml.get();
    KCResource* soundRecord = sound.get();
    gRepository->main["a.xml"] = std::move(xml);
    gRepository->main["b.ogg"] = std::move(sound);

    EXPECT_EQ(ReleaseResourceByObject(reinterpret_cast<intptr_t>(document)), 0);
    EXPECT_EQ(xmlRecord->refCount, 1);
    ReleaseResourceByObject(reinterpret_cast<intptr_t>(&soundStandIn));
    EXPECT_EQ(soundRecord->refCount, 2);
    int stranger = 0;
    EXPECT_EQ(ReleaseResourceByObject(reinterpret_cast<intptr_t>(&stranger)), 0);
    soundRecord->payload = nullptr;  // not the repository's to free
    delete gRepository;
    gRepository = nullptr;
}

}  // namespace
}  // namespace KAV
