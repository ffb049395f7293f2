// The loading screen over a real renderer: what its file says, how the splashes time
// out and are skipped, when it may finish (never before the work has returned), the
// closing transition, and what it draws.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Delegates.h"
#include "support/EngineFixture.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "engine/windows/WindowRegistry.h"
#include "engine/windows/WindowSimple.h"
#include "game/app/GameMain.h"
#include "game/app/LoaderScreen.h"
#include "game/app/LoaderSettings.h"
#include "support/GuiFixture.h"
#include "support/PushedEvents.h"
#include "support/RenderFixture.h"
#include "support/ResourcesFolder.h"

using namespace KAV;
using namespace KAV::test;

namespace {

// The reader alone, over the cases a hand-edited file can hold.
struct SettingsCase {
    const char* name;
    const char* xml;
    float timePerSplash;
    float timeFade;
    bool hasBack;
    // Compared only when hasBack is true; the rows without a colour carry 0 here as filler.
    uint32_t back;
    // The three vectors from here on are parallel: entry i of files, positions and centred
    // describes splash i, so a row needs the same length in all of them.
    std::vector<std::string> files;
    std::vector<std::pair<float, float>> positions;
    std::vector<bool> centred;
};

// An absent time and an empty one differ: absent gives the defaults 2.0 and 0.2, while '' reads as
// 0, as negative and non-finite times do. 1e39 is finite but beyond the largest float, so it ends
// at that maximum. The colour needs four numbers that fit a byte, in the order alpha, red, green,
// blue: 255 46 58 89 are FF 2E 3A 59, giving 0xFF2E3A59. A colour that breaks this is dropped
// whole and hasBackColor stays false.
const SettingsCase kSettingsCases[] = {
    {"no file at all", "", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"no splashes element", "<screen_loading/>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"attributes absent", "<s><splashes/></s>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"empty times", "<s><splashes time_per_splash='' time_fade=''/></s>", 0.0f, 0.0f, false, 0, {}, {}, {}},
    {"negative times", "<s><splashes time_per_splash='-3' time_fade='-0.5'/></s>", 0.0f, 0.0f, false, 0, {}, {}, {}},
    {"non-finite times", "<s><splashes time_per_splash='inf' time_fade='nan'/></s>", 0.0f, 0.0f, false, 0, {}, {}, {}},
    {"time past a float", "<s><splashes time_per_splash='1e39' time_fade='0.5'/></s>",
     std::numeric_limits<float>::max(), 0.5f, false, 0, {}, {}, {}},
    {"times and colour", "<s><splashes time_per_splash='1.5' time_fade='0.25' back_color='255 46 58 89'/></s>", 1.5f,
     0.25f, true, 0xFF2E3A59, {}, {}, {}},
    {"colour with three numbers", "<s><splashes back_color='255 1 2'/></s>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"colour with words", "<s><splashes back_color='red green blue alpha'/></s>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"colour past a byte", "<s><splashes back_color='255 256 0 0'/></s>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"empty colour", "<s><splashes back_color=''/></s>", 2.0f, 0.2f, false, 0, {}, {}, {}},
    {"splashes in order",
     "<s><splashes><a><FILE>one.png</FILE><POS>10 20</POS></a><b><FILE>two.png</FILE><POS>512 384</POS>"
     "<HOT_SPOT/></b></splashes></s>",
     2.0f, 0.2f, false, 0, {"one.png", "two.png"}, {{10, 20}, {512, 384}}, {false, true}},
    {"one number of position", "<s><splashes><a><FILE>x.png</FILE><POS>77</POS></a></splashes></s>", 2.0f, 0.2f,
     false, 0, {"x.png"}, {{77, 0}}, {false}},
    {"no position, hot spot with content",
     "<s><splashes><a><FILE>x.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT></a></splashes></s>", 2.0f, 0.2f, false, 0,
     {"x.png"}, {{0, 0}}, {true}},
    {"splash without a file left out", "<s><splashes><a><POS>1 2</POS></a><b><FILE>b.png</FILE></b></splashes></s>",
     2.0f, 0.2f, false, 0, {"b.png"}, {{0, 0}}, {false}},
};

TEST(LoaderSettings, ReadsWhatTheFileSaysAndSafeValuesForTheRest) {
    for (const SettingsCase& c : kSettingsCases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        // The result is not checked because the empty text of the first row has no element to
        // parse. document_element() then gives a null node, and the reader has to take that as a
        // file that says nothing.
        document.load_string(c.xml);
        const gcLoaderSettings settings = ReadLoaderSettings(document.document_element());
        EXPECT_FLOAT_EQ(settings.timePerSplash, c.timePerSplash);
        EXPECT_FLOAT_EQ(settings.timeFade, c.timeFade);
        EXPECT_EQ(settings.hasBackColor, c.hasBack);
        if (c.hasBack) {
            EXPECT_EQ(settings.backColor, c.back);
        }
        // Fatal, since the loop below indexes settings.splashes by the expected count and would
        // read past the end of a shorter list.
        ASSERT_EQ(settings.splashes.size(), c.files.size());
        for (size_t i = 0; i < c.files.size(); ++i) {
            EXPECT_EQ(settings.splashes[i].file, c.files[i]);
            EXPECT_FLOAT_EQ(settings.splashes[i].position.x, c.positions[i].first);
            EXPECT_FLOAT_EQ(settings.splashes[i].position.y, c.positions[i].second);
            EXPECT_EQ(settings.splashes[i].centred, c.centred[i]);
        }
    }
}

// The work, steered by the test: it writes its first progress, then waits for the test.
struct WorkGate {
    // Guards the three plain fields below, which the test writes and the work's thread reads.
    std::mutex mutex;
    std::condition_variable changed;
    // Once true it stays true until ResetGate, so work started after a release would run straight
    // through.
    bool release = false;
    int progressWhileWaiting = 10;
    // What the work returns, and so what GetLoaderThreadExitCode is expected to give afterwards.
    int result = 1;
};

// The work is a plain function that receives only the loader, so it finds its gate here. It must
// point to a live gate from before a loader starts until its work has returned.
WorkGate* gGate = nullptr;

// Holds the lock from the start, gives it up only inside the wait, and has it again for reading
// the result. The wait tests release itself, so a release that comes before this thread gets here
// is not missed. 100 is written just before the return, which is why progress alone cannot prove
// that the work is over.
int GatedWork(void* self) {
    // The cast from void* is valid only if the loader hands over a KC_LOADER pointer, not one to a
    // derived class.
    auto* loader = static_cast<KC_LOADER*>(self);
    WorkGate& gate = *gGate;
    std::unique_lock<std::mutex> lock(gate.mutex);
    loader->SetProgress(gate.progressWhileWaiting);
    gate.changed.wait(lock, [&gate] { return gate.release; });
    loader->SetProgress(100);
    return gate.result;
}

// Factory for the type name that the fade window's file asks for; without its registration in
// SetUp that window could not be made.
KCWindow* CreatePlainWindow() { return new KCWindow_Simple(); }

// An eighth of a second is exact in binary, so summed frames carry no rounding error: four make
// exactly 0.5 s, and a splash ends on a predictable frame.
constexpr float kDelta = 0.125f;

class LoaderScreenTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before anything is built on a half-made fixture.
        if (HasFatalFailure()) return;
        // Set before a test can start a loader, because the work reads it on its own thread.
        gGate = &gate_;
        savedScreenDelta_ = gFrameDelta;
        KCWindowRegistry::Register("LOADER_TEST_PLAIN", &CreatePlainWindow);
        windows_ = std::make_unique<KCWindowManager>(nullptr);
    }
    // The order matters. The work is let go and waited for first, then the loader is destroyed,
    // then the window manager it holds a plain pointer to. Only then is gGate cleared, when no
    // work can read it any more.
    void TearDown() override {
        ReleaseWork();  // a loader still alive must not wait for ever
        loader_.reset();
        windows_.reset();
        gGate = nullptr;
        gFrameDelta = savedScreenDelta_;
        GuiFixture::TearDown();
    }

    // Splash pictures: 64 x 64 of one colour each, below the resources folder.
    void WriteSplash(const std::string& name, uint32_t argb) {
        // A failure here ends only this helper, so the calling test goes on without the picture.
        ASSERT_TRUE(WritePng(folder_->Path() + name, 64, 64, [argb](int, int) { return argb; }));
    }
    // `count` splashes of distinct files, centred on the screen.
    static std::string Screen(int count, float timePerSplash, float fade, const char* back = nullptr) {
        // to_string writes six decimals, so 0.25 becomes 0.250000 and the times used here survive
        // the trip through text.
        std::string xml = "<screen_loading><splashes time_per_splash='" + std::to_string(timePerSplash) +
                          "' time_fade='" + std::to_string(fade) + "'";
        // With null the attribute is left out altogether, which the reader answers with
        // hasBackColor false.
        if (back != nullptr) xml += std::string(" back_color='") + back + "'";
        xml += ">";
        // The names splash0.png, splash1.png and so on must match those of WriteSplashes. HOT_SPOT
        // makes the position the middle of the picture, and 512 384 is the middle of the 1024 x
        // 768 screen.
        for (int i = 0; i < count; ++i)
            xml += "<splash><FILE>splash" + std::to_string(i) + ".png</FILE><POS>512 384</POS><HOT_SPOT/></splash>";
        return xml + "</splashes></screen_loading>";
    }
    void WriteScreen(const std::string& xml) { WriteFile("data/share/main/other/screen_loading.xml", xml); }
    void WriteSplashes(int count) {
        for (int i = 0; i < count; ++i) WriteSplash("splash" + std::to_string(i) + ".png", 0xFF00FF00);
    }
    // The repository as the game has it when the loader is made, then the loader.
    gcLoaderScreen& MakeLoader(bool withWindows = true) {
        // Afresh, so that a file written or removed since is seen as it is now.
        gRepository->UnloadGroup("data/share/main/other");
        // Runs between unloading and loading again, so that what the unloaded group left unused is
        // gone before the files are read anew.
        CollectUnusedResources();
        gRepository->LoadMain();
        gRepository->LoadGroup("data/share/main/other");
        // The new loader is built before the assignment destroys an old one, so loops reset
        // loader_ themselves at the end of a round. Without windows the loader gets a null manager
        // and has no transition to wait for.
        loader_ = std::make_unique<gcLoaderScreen>(&GatedWork, withWindows ? windows_.get() : nullptr);
        return *loader_;
    }
    // The fade window the game closes the loading with: shown in `showTime` seconds.
    void AddTransition(float showTime) {
        // The type is the one registered in SetUp, and the name is the one the tests look the
        // window up by. Hiding takes 0.25 s, two frames of kDelta.
        WriteFile("fade.xml", "<w _type='LOADER_TEST_PLAIN' _name='Fade_Transition' _layer='9' _typeOpen='SH_FADE' "
                              "_typeClose='SH_FADE' _timeShow='" + std::to_string(showTime) +
                                  "' _timeHide='0.25' _typePos='POS_IN_PIX' _position='0 0'><GUI/></w>");
        // Loaded again because fade.xml was written only now, and the next line asks for it by
        // name.
        gRepository->LoadMain();
        ASSERT_NE(windows_->CreateWindowFromFile("fade.xml"), nullptr);
    }
    // Lets the work return and waits until it has.
    void ReleaseWork() {
        {
            // The lock has to be given up before the wait below: the work needs this mutex to
            // leave its own wait, so holding it on would block both threads for ever.
            std::lock_guard<std::mutex> lock(gate_.mutex);
            gate_.release = true;
        }
        gate_.changed.notify_all();
        // There may be no loader, as when TearDown follows a test that reset it. There may also be
        // one that was never started, so WaitForWork has to return for that as well.
        if (loader_) loader_->WaitForWork();
    }
    // Needed before each further round in one test, as the release of the last round would let the
    // new work return at once. Call it only while no work is running, or that work would see its
    // values change.
    void ResetGate(int progressWhileWaiting = 10, int result = 1) {
        std::lock_guard<std::mutex> lock(gate_.mutex);
        gate_.release = false;
        gate_.progressWhileWaiting = progressWhileWaiting;
        gate_.result = result;
    }
    // One frame as the draw callback runs it, without drawing.
    bool Frame() {
        // Set before Update, so that one call stands for exactly 1/8 s of loading. IsFinished is
        // asked afterwards and so reports the state this frame led to.
        gFrameDelta = kDelta;
        loader_->Update();
        return loader_->IsFinished();
    }

    // Members are destroyed in reverse order, so the gate outlives the loader whose work uses it,
    // and the windows outlive the loader that points to them.
    WorkGate gate_;
    std::unique_ptr<KCWindowManager> windows_;
    std::unique_ptr<gcLoaderScreen> loader_;
    float savedScreenDelta_ = 0.0f;
};

// Splash timing at a fixed frame of 1/8 s: the index after each frame and the first
// frame that finishes, for splash counts, times, presses and the frame the work returns.
struct TimelineCase {
    const char* name;
    int splashes;
    float timePerSplash;
    // Maps a frame to the number of presses in it; frames without presses have no entry.
    std::map<int, int> pressesAtFrame;  // before that frame's update, as the pump delivers them
    // Released and waited for before that frame's update, so this same frame already sees the work
    // as returned.
    int workReturnsAtFrame;
    // Its length also sets how many frames run. It may go on past finishFrame to show that the
    // index then stays put.
    const char* indexPerFrame;  // one digit per frame, from frame 1
    int finishFrame;
};

// With 0.5 s a splash lasts four frames, so the first row moves on at frames 4, 8 and 12 and
// finishes at 12. In the row of two presses both arrive before frame 2, the index jumps to 2, and
// that splash gets its own four frames, 2 to 5. In the row of the restarted clock the press comes
// before frame 3: a clock carried over would end the second splash at frame 4, a fresh one ends it
// at 6. Time zero still takes one frame per splash.
const TimelineCase kTimeline[] = {
    {"three splashes time out one by one", 3, 0.5f, {}, 2, "000111122223333", 12},
    {"work slower than the splashes", 2, 0.25f, {}, 9, "0112222222", 9},
    {"no screen file: ends when the work does", 0, 0.5f, {}, 3, "0000", 3},
    {"splash time zero: one splash per frame", 3, 0.0f, {}, 1, "1233", 3},
    {"two presses skip two splashes at once", 3, 0.5f, {{2, 2}}, 1, "0222333", 5},
    {"a press restarts the next splash's clock", 2, 0.5f, {{3, 1}}, 1, "001112", 6},
    {"more presses than splashes still finish", 2, 0.5f, {{1, 5}}, 1, "22", 1},
    {"presses do not finish before the work returns", 2, 0.5f, {{1, 5}}, 4, "22222", 4},
};

TEST_F(LoaderScreenTest, SplashesTimeOutOrAreSkippedAndLoadingEndsOnlyAfterTheWork) {
    for (const TimelineCase& c : kTimeline) {
        SCOPED_TRACE(c.name);
        // Must come before the loader starts, since the round before left the gate open.
        ResetGate();
        WriteSplashes(c.splashes);
        if (c.splashes > 0) {
            WriteScreen(Screen(c.splashes, c.timePerSplash, 0.1f));
        } else {
            // The rows before this one left their screen file in the same folder. A failed removal
            // is ignored, as the file may not be there.
            std::remove((folder_->Path() + "data/share/main/other/screen_loading.xml").c_str());
        }
        gcLoaderScreen& loader = MakeLoader(false);
        ASSERT_EQ(loader.SplashCount(), c.splashes);
        loader.Start();
        std::string indices;
        int finishFrame = 0;
        for (int frame = 1; frame <= int(std::string(c.indexPerFrame).size()); ++frame) {
            // Presses go in before the release and the update, so a press and the returned work
            // can both count in the same frame. Five presses on two splashes have to leave the
            // index at 2.
            if (auto it = c.pressesAtFrame.find(frame); it != c.pressesAtFrame.end())
                for (int i = 0; i < it->second; ++i) loader.SkipSplash();
            // Waits until the thread is done, so the outcome does not hang on how fast it is
            // scheduled.
            if (frame == c.workReturnsAtFrame) ReleaseWork();
            const bool finished = Frame();
            // One character per frame, which holds only while the index stays below ten.
            indices += char('0' + loader.splashIndex);
            // Keeps the first finishing frame; later frames may report finished again.
            if (finished && finishFrame == 0) finishFrame = frame;
            if (finishFrame == 0) {
                EXPECT_FALSE(finished);
            }
        }
        EXPECT_EQ(indices, c.indexPerFrame);
        EXPECT_EQ(finishFrame, c.finishFrame);
        // Unless skipped, splashes get their full time: three of 0.5 s need 1.5 s, which is
        // exactly 12 frames. Presses shorten this, so rows with presses are left out.
        if (c.pressesAtFrame.empty() && c.splashes > 0) {
            EXPECT_GE(float(finishFrame) * kDelta, float(c.splashes) * c.timePerSplash);
        }
        // Ends this loader before the next round rewrites the gate and the files it was made from.
        loader_.reset();
    }
}

TEST_F(LoaderScreenTest, NotFinishedWhileTheWorkRunsWhateverProgressItWrote) {
    // 99 and 100 written, the work still running: neither is the end of the loading.
    for (int written : {99, 100}) {
        SCOPED_TRACE(written);
        ResetGate(written);
        gcLoaderScreen& loader = MakeLoader(false);
        loader.Start();
        // No screen file is written here, so there are no splashes to wait for and only the
        // running work can hold the loading back.
        for (int frame = 0; frame < 6; ++frame) EXPECT_FALSE(Frame());
        // Holds even after the work has written 100: what is read stays below 100 until the work
        // has returned. It also holds if the thread has not written anything yet, so no waiting is
        // needed here.
        EXPECT_LT(loader.GetProgress(), 100);
        // While the work runs this call gives 259, and the work's own result only afterwards.
        EXPECT_EQ(GetLoaderThreadExitCode(&loader), 259);
        ReleaseWork();
        // One frame is enough once the work has returned.
        EXPECT_TRUE(Frame());
        EXPECT_EQ(GetLoaderThreadExitCode(&loader), 1);
        loader_.reset();
    }
}

TEST_F(LoaderScreenTest, AFailedWorkStillFinishesWithItsResult) {
    // The work still writes 100 and returns, only with a negative result. Finishing depends on the
    // return and not on its value, and the caller learns of the failure from the exit code.
    ResetGate(10, -112);
    gcLoaderScreen& loader = MakeLoader(false);
    loader.Start();
    ReleaseWork();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(GetLoaderThreadExitCode(&loader), -112);
}

TEST_F(LoaderScreenTest, TheTransitionOpensAfterSplashesAndWorkAndFinishesOnceShown) {
    // The window is created before MakeLoader, so it already exists when the loader is built.
    AddTransition(0.25f);
    WriteSplashes(1);
    WriteScreen(Screen(1, 0.25f, 0.1f));
    gcLoaderScreen& loader = MakeLoader();
    loader.Start();
    // FindWindow gives the window while it is still closed; FindOpenWindow, used below, gives it
    // only once open.
    KCWindow* fade = windows_->FindWindow("Fade_Transition");
    ASSERT_NE(fade, nullptr);

    // The splash is over after two frames; the work returns at frame 4.
    std::string opened;
    std::string finished;
    for (int frame = 1; frame <= 8; ++frame) {
        if (frame == 4) ReleaseWork();
        // Nothing in this loop updates the window manager, so the loader's own Update has to drive
        // it; otherwise the fade would never be fully shown.
        finished += Frame() ? '1' : '0';
        opened += windows_->FindOpenWindow("Fade_Transition") != nullptr ? '1' : '0';
    }
    // Opened at frame 4; shown 0.25 s (two manager frames) later, which finishes the
    // loading and starts the transition's hide under which the first screen opens.
    EXPECT_EQ(opened.substr(0, 4), "0001");
    // Frame 4 opens the window, frames 5 and 6 make up its 0.25 s, so frame 6 is the first to
    // finish and the later ones stay finished.
    EXPECT_EQ(finished, "00000111");
    // A callback left behind would still lead to the loader the next time this window is shown,
    // perhaps after the loader is gone.
    EXPECT_EQ(fade->shown.function, nullptr);  // the callback is taken away again
    // Hiding: it closes by itself without the loader.
    for (int frame = 0; frame < 4; ++frame) {
        gFrameDelta = kDelta;
        // From here the test drives the manager itself. Four frames are 0.5 s, more than the 0.25
        // s that hiding takes.
        windows_->Update();
    }
    EXPECT_EQ(windows_->FindOpenWindow("Fade_Transition"), nullptr);
}

TEST_F(LoaderScreenTest, WithoutTransitionItFinishesAtOnceWithIt) {
    for (bool transition : {false, true}) {
        SCOPED_TRACE(transition);
        ResetGate();
        // A new manager per round, so the first round surely has no fade window. The old one may
        // go because no loader points to it at this moment.
        windows_ = std::make_unique<KCWindowManager>(nullptr);
        if (transition) AddTransition(0.125f);
        MakeLoader().Start();
        ReleaseWork();
        // With neither splashes nor a transition the first frame after the work finishes the
        // loading. With a transition that frame only opens the window.
        EXPECT_EQ(Frame(), !transition);
        EXPECT_EQ(windows_->FindOpenWindow("Fade_Transition") != nullptr, transition);
        loader_.reset();
    }
}

TEST_F(LoaderScreenTest, MissingSplashFilesAreLeftOutAndBrokenPicturesKeepTheDefault) {
    WriteSplash("good.png", 0xFF00FF00);
    WriteFile("broken.png", "not a picture at all");
    // Creates a folder called folder.png, so the name exists without being a file.
    WriteFile("folder.png/inside.txt", "a folder of that name is no picture file");
    WriteScreen("<s><splashes><a><FILE>missing.png</FILE></a><b><FILE>good.png</FILE></b>"
                "<c><FILE>broken.png</FILE></c><d><FILE>folder.png</FILE></d></splashes></s>");
    gcLoaderScreen& loader = MakeLoader(false);
    // The missing file and the folder drop out, while good.png and broken.png stay in file order
    // as 0 and 1. The broken one counts because its file exists, though no picture can be made of
    // it.
    ASSERT_EQ(loader.SplashCount(), 2);
    EXPECT_NE(loader.splashes[0]->texture, gRender->defaultTexture);
    EXPECT_EQ(loader.splashes[0]->texture->width, 64);
    EXPECT_EQ(loader.splashes[1]->texture, gRender->defaultTexture);
}

TEST_F(LoaderScreenTest, DestroyingTheLoaderGivesBackEveryTextureItMade) {
    // Counted before the loader exists, so the difference later is what the loader itself made.
    const size_t before = gRender->TextureCount();
    WriteSplashes(2);
    WriteScreen(Screen(2, 1.0f, 0.1f, "255 0 0 255"));
    MakeLoader(false).Start();
    EXPECT_EQ(gRender->TextureCount(), before + 3);  // two splashes and the back texture
    ReleaseWork();
    loader_.reset();
    EXPECT_EQ(gRender->TextureCount(), before);
}

TEST_F(LoaderScreenTest, SplashOverTheBackColourThenBothFadeTogether) {
    constexpr uint32_t kGrey = 0xFF444444;
    constexpr uint32_t kSplashRed = 0xFFFF0000;
    constexpr uint32_t kBackBlue = 0xFF0000FF;
    WriteSplash("splash0.png", kSplashRed);
    WriteScreen(Screen(1, 1.0f, 1.0f, "255 0 0 255"));
    gcLoaderScreen& loader = MakeLoader(false);
    loader.Start();

    auto drawFrame = [&] {
        gFrameDelta = kDelta;
        // The previous frame is ended only when the next one starts, so the Pixel checks after a
        // call read the frame while it is still open.
        EndFrame();
        gRender->clearColor = kGrey;
        ASSERT_EQ(gRender->BeginFrame(), 1);
        loader.Update();
        loader.Draw();
    };
    // First frame: the centred splash, the back colour everywhere else.
    drawFrame();
    EXPECT_TRUE(ColorNear(Pixel(512, 384), kSplashRed));
    // The 64 pixel splash centred on 512 covers 480 to 543. 481 is just inside and 479 just
    // outside, which leaves the edge pixel itself out of the test.
    EXPECT_TRUE(ColorNear(Pixel(512 - 31, 384 - 31), kSplashRed));
    EXPECT_TRUE(ColorNear(Pixel(512 - 33, 384), kBackBlue));
    EXPECT_TRUE(ColorNear(Pixel(0, 0), kBackBlue));
    EXPECT_TRUE(ColorNear(Pixel(1023, 767), kBackBlue));

    // The splash times out at 1 s and fades over 1 s: halfway, splash and rectangle
    // are both half through over the cleared screen.
    for (int frame = 1; frame < 13; ++frame) drawFrame();
    // The opacity is the top byte of the vertex colour. The expected pixels are worked out from
    // this value, so the test need not repeat the loader's fade formula.
    const int alpha = int(loader.splashes[0]->vertices[0].color >> 24);
    // In a linear fade of eight steps, about 32 apart, only the middle value near 127 lies between
    // these limits; the neighbours near 159 and 95 do not.
    ASSERT_GT(alpha, 100);
    ASSERT_LT(alpha, 155);
    // Ordinary blending for one channel at a time. With alpha 127, blue over grey gives (255 * 127
    // + 68 * 128) / 255 = 161 for blue and 34 for red and green, so 0xFF2222A1.
    auto mix = [alpha](uint32_t over, uint32_t under) {
        uint32_t out = 0xFF000000;
        for (int shift : {0, 8, 16}) {
            const int o = int((over >> shift) & 0xFF), u = int((under >> shift) & 0xFF);
            out |= uint32_t((o * alpha + u * (255 - alpha)) / 255) << shift;
        }
        return out;
    };
    // Two layers in drawing order: the rectangle over the cleared screen, then the splash over
    // that result, with the same alpha.
    const uint32_t back = mix(kBackBlue, kGrey);
    // The tolerance of 3 covers rounding in the renderer and in the integer mix.
    EXPECT_TRUE(ColorNear(Pixel(0, 0), back, 3)) << std::hex << Pixel(0, 0) << " " << back;
    EXPECT_TRUE(ColorNear(Pixel(512, 384), mix(kSplashRed, back), 3))
        << std::hex << Pixel(512, 384) << " " << mix(kSplashRed, back);

    // Gone: only the cleared screen is left.
    for (int frame = 0; frame < 6; ++frame) drawFrame();
    // Nineteen frames are 2.375 s, past the second of showing and the second of fading.
    EXPECT_TRUE(ColorNear(Pixel(0, 0), kGrey));
    EXPECT_TRUE(ColorNear(Pixel(512, 384), kGrey));
    EndFrame();
}

TEST_F(LoaderScreenTest, WithoutBackColourNoRectangleIsDrawn) {
    WriteSplash("splash0.png", 0xFFFF0000);
    // Same screen as the test before but without a back colour, so the corner must keep the clear
    // colour while the splash is drawn as usual.
    WriteScreen(Screen(1, 1.0f, 1.0f));
    gcLoaderScreen& loader = MakeLoader(false);
    loader.Start();
    gFrameDelta = kDelta;
    gRender->clearColor = 0xFF444444;
    ASSERT_EQ(gRender->BeginFrame(), 1);
    loader.Update();
    loader.Draw();
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFF444444));
    EXPECT_TRUE(ColorNear(Pixel(512, 384), 0xFFFF0000));
    EndFrame();
}

// Real SDL events through the engine's pump while loading: each key press or mouse button
// skips exactly one splash; releases and moves do nothing; a focus loss does nothing.
int gFocusAnswer = 0;
int FocusLostProbe(intptr_t argument) {
    // The delegate is a plain function with no test object, so its answer is kept in a global for
    // the test to read.
    gFocusAnswer = GameOnFocusLost(argument);
    return gFocusAnswer;
}

TEST_F(LoaderScreenTest, WhileLoadingPressesSkipOneSplashEachAndNothingElseActs) {
    WriteSplashes(4);
    // At 100 s per splash time cannot move the index here, so a change must come from an input
    // event.
    WriteScreen(Screen(4, 100.0f, 0.1f));
    gcLoaderScreen& loader = MakeLoader(false);
    loader.Start();
    gLoadingState = 0;
    // The handlers are plain functions too and reach the loader through this pointer. It has to be
    // cleared before the fixture destroys the loader.
    gLoaderScreen = &loader;
    InstallDelegate(EngineDelegate::OnKeyDown, &GameOnKeyDown);
    InstallDelegate(EngineDelegate::OnKeyUp, &GameOnKeyUp);
    InstallDelegate(EngineDelegate::OnMouseMove, &GameOnMouseMove);
    InstallDelegate(EngineDelegate::OnFocusLost, &FocusLostProbe);

    PressKey(SDL_SCANCODE_SPACE);
    // The press alone moves the index; the test makes no call to the loader's Update.
    EXPECT_EQ(loader.splashIndex, 1);
    ReleaseKey(SDL_SCANCODE_SPACE);
    MoveTo(300, 200);
    EXPECT_EQ(loader.splashIndex, 1);
    PressButton();
    EXPECT_EQ(loader.splashIndex, 2);
    ReleaseButton();
    EXPECT_EQ(loader.splashIndex, 2);
    EXPECT_FLOAT_EQ(loader.splashClock, 0.0f);  // the next splash starts its full time

    // The event carries the id of the real window, so it arrives as a focus change of the game's
    // own window.
    PushFocusChange(SDL_GetWindowID(static_cast<SDL_Window*>(gAppWindow->GetWindow()->NativeHandle())),
                    SDL_WINDOWEVENT_FOCUS_LOST);
    // Cleared after queueing and before Step, so the 1 below can only come from the probe having
    // run in that step.
    gFocusAnswer = 0;
    Step();
    EXPECT_EQ(gFocusAnswer, 1) << "a focus loss while loading neither saves nor mutes";
    EXPECT_EQ(loader.splashIndex, 2);

    // The pointer and the delegates go while the loader still lives; left in place, a later event
    // would reach a destroyed loader.
    gLoaderScreen = nullptr;
    ClearDelegates();
}

}  // namespace
