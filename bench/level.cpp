// One whole level frame (the level scene's Update + Draw: background, surroundings,
// puzzle, controls, effects) on a 30 x 30 board, the largest shipped, in its heaviest
// state: every cell open, every clue crossed, a 30-cell selection, the error panel full.
// The reference, measured in the same run, draws the same sprites, strips and numbers
// directly, with none of the scene's or the puzzle's logic. Two more states on the same
// board: the win's sweep with its sparkles over every cell, and a hint in flight with
// its trail and landing burst.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/DigitFont.h"
#include "bench/HiddenRender.h"
#include "bench/RunReporter.h"
#include "engine/objects/MessageBus.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/GamePlayer.h"
#include "game/gameplay/BoardDrawing.h"
#include "game/gameplay/CellEffects.h"
#include "game/gameplay/Gameplay.h"
#include "game/gameplay/GameplayServices.h"
#include "support/ResourcesFolder.h"

namespace {

using namespace KAV;

// Sets both the level's grid and the far end of the selection, so the board holds 30 * 30 = 900
// cells. The lines printed at the end spell out "30 x 30" themselves and don't follow a change
// here.
constexpr int kSide = 30;
// In microseconds, about 16666.7. The benchmarks report in kMicrosecond so that their times can be
// divided by it directly.
constexpr double kFrameBudgetUs = 1e6 / 60.0;

// Members are destroyed in reverse order, so the fonts go before the renderer and the renderer
// before its window; keep the window declared first.
struct Bench {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<KCRender> render;
    KCMessageBus bus;
    KCFontList fonts;
    pugi::xml_document fontDocument;
    gcPlayer player;
    std::string folder;
};

// Null means the set-up failed: Ready() then turns each benchmark away, and main closes no frame.
Bench* gBench = nullptr;

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next step reads it. A failed write isn't reported here.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// One opaque grey for every pixel.
void WritePicture(const std::string& path, int w, int h) {
    KAV::test::WritePng(path, w, h, [](int, int) { return 0xFF808080u; });
}

// The level's board and every document of the scene in a resources folder.
bool PrepareResources(Bench& bench) {
    // mkdtemp fills in the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/kavro-bench-level-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    bench.folder = pattern;
    // The move into the new folder comes first, then the file system is shut down and fetched
    // anew, so that resourcesPath is read only after the move.
    std::filesystem::current_path(bench.folder);
    KCFileSystem::Shutdown();
    const std::string r = KCFileSystem::Get()->resourcesPath;
    std::filesystem::create_directories(r);
    // The documents below name no other pictures, so any new TEXTURE needs its file added to this
    // list.
    for (const char* name : {"c.png", "cell.png", "back.png"}) WritePicture(r + name, 16, 16);
    // Starts in the middle of a tag: each use puts the element's name in front and the closing tag
    // behind, which gives both number panels the same look.
    const std::string panel =
        "font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='8' shift_first='6 4'>"
        "<FILE>cell.png</FILE><ANIMATION grid='1 1' frames='1' fps='10'/>";
    Write(r + "numbers.xml", "<numbers><numbersLeft " + panel + "</numbersLeft><numbersUp " + panel +
                                 "</numbersUp></numbers>");
    Write(r + "ambient.xml",
          "<ambient><border ul='c.png' up='c.png' ur='c.png' lt='c.png' rt='c.png' dl='c.png' dn='c.png' dr='c.png'/>"
          "<left_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/><stickBlock TEXTURE='c.png'/>"
          "</left_ear><up_ear size='20'><background TEXTURE='c.png'/><stick TEXTURE='c.png'/>"
          "<stickBlock TEXTURE='c.png'/></up_ear><highlight vertical='c.png' horisontal='c.png' shift='1 1'/>"
          "<error_panel pos='20 100' grid='3 2' interval='4 6' ping='0.01'><sprite TEXTURE='c.png'><ANIMATION/>"
          "</sprite><sprite_lock TEXTURE='c.png'><ANIMATION/></sprite_lock></error_panel>"
          "<sunime fntName='digits' fntColor='FF00FFFF' fntHotSpot='HS_MID' pos='100 700'/></ambient>");
    Write(r + "settings.xml", "<settings sunime_one='1' sunime_bonus='10' max_hints='3'/>");
    // Also begins inside an open tag, completed by particles_finish and particles_follow below, so
    // the landing burst and the trail share one set of figures.
    const std::string particles = "texture='c.png' maxCount='60' frequency='120' area='6'><lifetime>0.5</lifetime>"
                                  "<velocity>0 -60</velocity><startSize>10</startSize><endSize>2</endSize>";
    Write(r + "effects.xml",
          "<effects><animations><end_level name='end_level' TEXTURE='cell.png'><HOT_SPOT>HS_MID</HOT_SPOT>"
          "<ANIMATION grid='1 1' frames='8' fps='20' loop='false'/></end_level>"
          "<hint name='hint' TEXTURE='cell.png'><HOT_SPOT>HS_MID</HOT_SPOT><POS>60 200</POS>"
          "<ANIMATION grid='1 1' frames='8' fps='16' loop='true'/></hint></animations>"
          "<settings><param key='open_delay' value='0'/><param key='end_level_time' value='1.5'/></settings>"
          "<hint_fly deflection1='-140' deflection2='-60' speed='520'><particles_finish " + particles +
          "</particles_finish><particles_follow " + particles + "</particles_follow></hint_fly></effects>");
    Write(r + "check_mode.xml", "<check_mode><CHECKBOX_IOS ID='0' TX_PANEL='c.png' TX_BTN='c.png'>"
                                "<POSITION>100 100</POSITION></CHECKBOX_IOS></check_mode>");
    Write(r + "hint_button.xml", "<hint speed='0.5'><hint TEXTURE='c.png'><POS>60 200</POS>"
                                 "<ANIMATION grid='1 1' frames='1' fps='1'/></hint>"
                                 "<button_sprite TEXTURE='c.png'><POS>60 250</POS></button_sprite></hint>");
    Write(r + "pause_button.xml", "<pause><BUTTON5 ID='1' TEXTURE='c.png'><POSITION>60 300</POSITION></BUTTON5></pause>");
    Write(r + "store_button.xml",
          "<store speed='0.5'><BUTTON5 ID='1' TEXTURE='c.png'><POSITION>60 250</POSITION></BUTTON5></store>");
    Write(r + "reset_selection.xml", "<reset time='0'><sprite TEXTURE='c.png'><POS>60 400</POS>"
                                     "<ANIMATION grid='1 1' frames='1' fps='1'/></sprite></reset>");
    // The grid attribute and the number of <e> elements both come from kSide and have to agree:
    // '30 30' goes with 900 elements.
    const std::string size = std::to_string(kSide);
    std::string level = "<level><settings elSize='20 20' grid='" + size + " " + size +
                        "' block='5 5' shiftBlock='-1 -1' position='600 420' bonuses='0'><block TEXTURE='c.png'/>"
                        "<selection_yes TEXTURE='cell.png'/><selection_no TEXTURE='cell.png'/></settings><gElements>";
    for (int i = 0; i < kSide * kSide; ++i) level += "<e type='100'/>";
    Write(r + "level.xml", level + "</gElements></level>");
    // Made only now, when all the files are in place, since LoadMain and the later loads read from
    // the folder just filled.
    gRepository = new KCRepository();
    if (gRepository->LoadMain() != 1) return false;
    if (!bench::AddDigitFont(*bench.render, bench.fontDocument, bench.fonts)) return false;
    bench.player.items["error"] = 1000;
    // These services are shared by the whole program and keep pointers into bench, so main has to
    // clear them before bench goes away.
    gcGameplayServices& services = GameplayServices();
    services.bus = &bench.bus;
    services.fonts = &bench.fonts;
    // Maps the names the scene asks for to the files written above; a renamed file has to be
    // changed in both places.
    services.resources = {{"numbers", "numbers.xml"}, {"ambient", "ambient.xml"}, {"settings", "settings.xml"},
                          {"effects", "effects.xml"},
                          {"check_mode", "check_mode.xml"}, {"hint_button", "hint_button.xml"},
                          {"pause_button", "pause_button.xml"}, {"store_button", "store_button.xml"},
                          {"reset_selection", "reset_selection.xml"}};
    // Looks gBench up at each call instead of capturing it, so it may be called only while gBench
    // is set.
    services.currentPlayer = [] { return &gBench->player; };
    return true;
}

// The scene with the level started and entered, every cell closed.
struct StartedLevel {
    // Settings, effects and controls are loaded before the level starts, and the scene is entered
    // last. Level repeats the same sequence, so a change to the order belongs in both.
    StartedLevel() {
        scene.LoadSettings();
        scene.LoadEffects();
        scene.controls.LoadAll();
        scene.background.SetTextureName("back.png");
        scene.StartLevel("level.xml");
        scene.Enter();
    }
    // Runs before the scene member is destroyed, so the level is closed and left while the scene
    // is still whole.
    ~StartedLevel() {
        scene.CloseLevel();
        scene.Leave();
    }
    gcGameplay scene;
};

// The scene with the level started and entered, in its heaviest state.
struct Level {
    Level() {
        scene.LoadSettings();
        scene.LoadEffects();
        scene.controls.LoadAll();
        scene.background.SetTextureName("back.png");
        scene.StartLevel("level.xml");
        scene.Enter();
        // From here on the state is set by hand, without playing: each cell is marked open and its
        // reveal animation started, then each row and column clue is crossed.
        gcProcess& p = scene.process;
        for (gcElement* cell : p.List(gcProcess::ALL)) {
            cell->opened = true;
            StartAnimation(cell->fillReveal);
        }
        for (const auto* lines : {&p.tracker.RowClues(), &p.tracker.ColumnClues()})
            for (const auto& line : *lines)
                for (gcClue* clue : line) clue->Cross();
        // A full error panel, its marks shown.
        for (int i = 0; i < 6; ++i) scene.ambient.errorPanel.AddMark();
        // Six is the 3 x 2 grid that ambient.xml gives the error panel; change the two together.
        scene.ambient.errorPanel.count = 6;
        scene.result.money = scene.ambient.money = 900;
        // Runs from 0 to kSide - 1 = 29 in one coordinate with the other held at 1, which makes
        // the 30 selected cells.
        p.StartSelectionAt(GEElement::FILL, KS_POINT{0, 1}, true);
        p.ExtendSelection(GEElement::FILL, KS_POINT{kSide - 1, 1}, true);
    }
    ~Level() {
        scene.CloseLevel();
        scene.Leave();
    }
    gcGameplay scene;
};

// SkipWithError doesn't leave the benchmark function, so a caller has to return at once on false,
// before it builds a scene.
bool Ready(benchmark::State& state) {
    if (gBench != nullptr) return true;
    state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
    return false;
}

// The scene is built once, outside the timed loop, and carried from one iteration to the next. The
// flush is inside the loop, so handing over the batched drawing counts towards the frame's time.
void BM_LevelFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Level level;
    // A fixed step: each Update advances the game by 1/60 s however long the iteration really
    // took, so runs on fast and slow machines go through the same states.
    gFrameDelta = 1.0f / 60.0f;
    for (auto _ : state) {
        level.scene.Update();
        level.scene.Draw();
        gBench->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The won level: the sweep over every painted cell, started again whenever it is over.
void BM_LevelWinSweep(benchmark::State& state) {
    if (!Ready(state)) return;
    Level level;
    gcGameplay& s = level.scene;
    gFrameDelta = 1.0f / 60.0f;
    // Puts the scene into its won state before timing starts; the loop only renews the sweep.
    s.EndLevel(true);
    for (auto _ : state) {
        if (s.process.effects.Empty()) {
            // The 1.5 equals end_level_time in effects.xml. The effect is created inside the timed
            // loop, so its cost is part of the figure, spread over the frames it lasts.
            s.process.effects.Add(new gcBot_ElementsEffect_Line(s.process.List(gcProcess::PAINTED),
                                                                &s.GetAnimation("end_level"), 1.5f, 0.0f));
        }
        s.Update();
        s.Draw();
        gBench->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelWinSweep)->Unit(benchmark::kMicrosecond);

// A hint always in flight, its trail and landing burst on; a new one as each lands, the
// level started again (untimed) once no closed cell is left.
void BM_LevelHintInFlight(benchmark::State& state) {
    if (!Ready(state)) return;
    StartedLevel level;
    gcGameplay& s = level.scene;
    gFrameDelta = 1.0f / 60.0f;
    for (auto _ : state) {
        // The order of the test matters: UseHint is called only when nothing is flying, and its 0
        // means no hint could start. A successful launch stays in the timed part, and only the
        // restart is left out.
        if (s.hintFlight == nullptr && gcGameplay::UseHint(&s) == 0) {
            state.PauseTiming();
            s.Restart();
            gcGameplay::UseHint(&s);
            state.ResumeTiming();
        }
        s.Update();
        s.Draw();
        gBench->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelHintInFlight)->Unit(benchmark::kMicrosecond);

// Nothing is updated here, so the state stays as Level left it and gFrameDelta plays no part. The
// ratio means something only while these calls draw what the scene's own Draw does, so a layer
// added there needs its counterpart here.
void BM_LevelDirectDrawReference(benchmark::State& state) {
    if (!Ready(state)) return;
    Level level;
    gcGameplay& s = level.scene;
    gcProcess& p = s.process;
    for (auto _ : state) {
        s.background.Draw();
        s.ambient.DrawUnder();
        DrawCells(p.List(gcProcess::ALL));
        DrawSelection(p.List(gcProcess::SELECTED), GEElement::FILL, s.layout);
        p.leftPanel.DrawRowNumbers();
        p.topPanel.DrawColumnNumbers();
        p.leftPanel.DrawCrossed();
        p.topPanel.DrawCrossed();
        s.ambient.DrawTop();
        s.controls.DrawAll();
        gBench->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LevelDirectDrawReference)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Bench bench;
    gBench = &bench;
    // The steps depend on each other from left to right: the font atlas in PrepareResources needs
    // the renderer. The frame opened here stays open across all the benchmarks, which only flush
    // into it.
    if (!bench::OpenHiddenRender(bench.window, bench.render) || bench.render->BeginFrame() != 1 ||
        !PrepareResources(bench))
        gBench = nullptr;
    bench::RunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Looked up by the benchmark's name; a renamed function or one filtered out on the command
    // line gives 0, and its lines are left out.
    const double frame = reporter.Time("BM_LevelFrame");
    const double direct = reporter.Time("BM_LevelDirectDrawReference");
    if (frame > 0 && direct > 0) {
        std::printf("\n30 x 30 level, heaviest frame (scene Update + Draw): %.1f us\n", frame);
        std::printf("30 x 30 level, the same drawn directly: %.1f us\n", direct);
        std::printf("ratio (level frame / direct draw): %.3f\n", frame / direct);
        // For example, a frame of 5000 us is 100 * 5000 / 16666.7 = 30.0 % of the budget.
        std::printf("share of the 16.7 ms frame budget: %.1f %%\n", 100.0 * frame / kFrameBudgetUs);
    }
    for (const auto& [name, what] : {std::pair<const char*, const char*>{"BM_LevelWinSweep", "the win sweep"},
                                     {"BM_LevelHintInFlight", "a hint in flight"}}) {
        const double time = reporter.Time(name);
        // The direct time is the divisor below, so without the reference run neither state is
        // printed.
        if (time <= 0 || direct <= 0) continue;
        std::printf("\n30 x 30 level, %s: %.1f us (%.3f x the direct draw), %.1f %% of the 16.7 ms budget\n", what,
                    time, time / direct, 100.0 * time / kFrameBudgetUs);
    }
    // gBench is still set only if BeginFrame succeeded, so this closes just the frame opened
    // above.
    if (gBench != nullptr) bench.render->EndFrame();
    gBench = nullptr;
    // Drops the pointers to the bus and fonts and the player callback before bench is destroyed at
    // the end of main.
    GameplayServices() = gcGameplayServices();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing at exit. The folder name is empty
    // when set-up stopped before the folder was made.
    if (!bench.folder.empty()) std::filesystem::remove_all(bench.folder, ec);
    benchmark::Shutdown();
    return 0;
}
