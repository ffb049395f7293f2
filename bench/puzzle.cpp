// One frame of the puzzle (Update + Draw) on a 30 x 30 board, the largest shipped, and on
// a 100 x 100 board, the largest that loads: in its heaviest state (every cell open,
// every clue crossed and animating, a numbered 30-cell selection) and in a frame in which
// a 30-cell row move opens and crosses. The reference, measured in the same run, draws
// the same sprites and numbers directly, with no puzzle logic.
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
#include "engine/render/Font.h"
#include "engine/render/FontList.h"
#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "game/gameplay/BoardDrawing.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/Process.h"

namespace {

using namespace KAV;

// What all the benchmarks share: one render target, one texture, the fonts and the message bus.
// main owns it on its stack, and the members are destroyed in reverse order, so the renderer goes
// before the window it was opened with.
struct Scene {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<KCRender> render;
    KSTextureRecord* texture = nullptr;
    KCMessageBus bus;
    KCFontList fonts;
    pugi::xml_document fontDocument;
    std::string folder;
};

// Stays null until the window, the frame and the resources have all been set up, so a non-null
// pointer means the scene is complete. Board dereferences it without a check, so every benchmark
// calls Ready first.
Scene* gScene = nullptr;

// The puzzle of an n x n board of painted cells, sized to fit the screen.
struct Board {
    explicit Board(int n) : process(&layout) {
        // 30 cells of 20 make 600 units across, and 100 cells of 7 make 700.
        const int cell = n <= 30 ? 20 : 7;
        const std::string size = std::to_string(cell) + " " + std::to_string(cell);
        pugi::xml_document settings;
        settings.load_string(("<settings elSize='" + size + "' grid='" + std::to_string(n) + " " + std::to_string(n) +
                              "' block='5 5' shiftBlock='-1 -1' position='560 400' bonuses='0'>"
                              "<block/><selection_yes/><selection_no/></settings>")
                                 .c_str());
        layout.Load(settings.document_element());
        // Both cell animations and the selection use the scene's plain white texture, so no image
        // files are needed. The animations are two units smaller than the cell: 18 for a cell of
        // 20, 5 for a cell of 7.
        for (const char* name : {"square", "cross"}) {
            G_ANIMATION& animation = layout.GetAnimation(name);
            animation.SetTexture(gScene->texture);
            animation.width = animation.height = float(cell - 2);
        }
        layout.selection_yes.SetTexture(gScene->texture);
        layout.selection_yes.width = layout.selection_yes.height = float(cell);
        layout.selectionFont.font = gScene->fonts.Find("digits");
        std::string cells = "<gElements>";
        // One element per cell: 900 for the 30 board, 10000 for the 100 board.
        for (int i = 0; i < n * n; ++i) cells += "<e type='100'/>";
        pugi::xml_document elements;
        elements.load_string((cells + "</gElements>").c_str());
        process.Load(elements.document_element());
        process.LoadResources();
        columns = n;
    }

    // Every cell open, every clue crossed, a 30-cell selection along row 1.
    void Heaviest() {
        // Sets the flags and starts the animations directly instead of playing moves, so the state
        // does not depend on the input path.
        for (gcElement* cell : process.List(gcProcess::ALL)) {
            cell->opened = true;
            StartAnimation(cell->fillReveal);
        }
        for (const auto* lines : {&process.tracker.RowClues(), &process.tracker.ColumnClues()})
            for (const auto& line : *lines)
                for (gcClue* clue : line) clue->Cross();
        // Points are column, then row. The selection is started and extended but not released, so
        // it is still held while the frames are timed. On the 100 board it covers the first 30
        // columns only.
        process.StartSelectionAt(GEElement::FILL, KS_POINT{0, 1}, true);
        process.ExtendSelection(GEElement::FILL, KS_POINT{29, 1}, true);
    }

    // Row 0 closed and its clue un-crossed, then dragged and released as one move.
    void StartRowMove() {
        std::vector<gcElement*> row;
        for (int c = 0; c < 30; ++c) row.push_back(process.CellAt(KS_POINT{c, 0}));
        // Emptied each time, so that every repetition starts from the same history however many
        // came before.
        process.history.Clear();
        for (gcElement* cell : row) cell->opened = false;
        process.tracker.UncrossClues(row);
        process.StartSelectionAt(GEElement::FILL, KS_POINT{0, 0}, true);
        process.ExtendSelection(GEElement::FILL, KS_POINT{29, 0}, true);
        process.OnMouseUp(GEElement::FILL, true);
    }

    // Declared before process, which takes its address in the constructor: the layout is built
    // first and destroyed last.
    gcBoardLayout layout;
    gcProcess process;
    int columns = 0;
};

// SkipWithError only marks the run as failed and does not leave the function, so the caller must
// return on false before it builds a Board.
bool Ready(benchmark::State& state) {
    if (gScene != nullptr) return true;
    state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
    return false;
}

void BM_PuzzleFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Board board(int(state.range(0)));
    board.Heaviest();
    // A fixed step, so the animations advance equally per frame however fast the machine is.
    gFrameDelta = 1.0f / 60.0f;
    for (auto _ : state) {
        board.process.Update();
        board.process.Draw();
        // Flushed inside the loop, so that handing over the batched drawing is part of each
        // measured frame.
        gScene->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PuzzleFrame)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// Builds the same board in the same state but calls the drawing functions itself. With no Update
// between iterations, nothing here advances the animations.
void BM_DirectDrawReference(benchmark::State& state) {
    if (!Ready(state)) return;
    Board board(int(state.range(0)));
    board.Heaviest();
    gcProcess& p = board.process;
    for (auto _ : state) {
        DrawCells(p.List(gcProcess::ALL));
        DrawSelection(p.List(gcProcess::SELECTED), GEElement::FILL, board.layout);
        p.leftPanel.DrawRowNumbers();
        p.topPanel.DrawColumnNumbers();
        p.leftPanel.DrawCrossed();
        p.topPanel.DrawCrossed();
        gScene->render->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectDrawReference)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// The move's cells start in one frame and open in the next: both frames are timed.
void BM_PuzzleRowMoveFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Board board(int(state.range(0)));
    board.Heaviest();
    // Drops the row 1 selection that Heaviest left held, so the row move starts without it.
    board.process.ResetSelection(true);
    gFrameDelta = 1.0f / 60.0f;
    for (auto _ : state) {
        // Closing the row, dragging and releasing are all untimed; only the two frames that follow
        // count.
        state.PauseTiming();
        board.StartRowMove();
        state.ResumeTiming();
        for (int frame = 0; frame < 2; ++frame) {
            board.process.Update();
            board.process.Draw();
            gScene->render->Flush();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PuzzleRowMoveFrame)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// A resources folder with the clue panels' document; the services pointing at it.
bool PrepareResources(Scene& scene) {
    char pattern[] = "/tmp/kavro-bench-puzzle-XXXXXX";
    // mkdtemp writes the final name over the X's, which is why pattern is a writable array. The
    // folder is stored at once, so main can remove it even if a later step fails.
    if (mkdtemp(pattern) == nullptr) return false;
    scene.folder = pattern;
    std::filesystem::current_path(scene.folder);
    // Shut down after the directory change and before Get, so the paths are not asked of an
    // instance set up earlier.
    KCFileSystem::Shutdown();
    const std::string resources = KCFileSystem::Get()->resourcesPath;
    std::filesystem::create_directories(resources);
    // Begins inside an open tag: the attributes come first, then the closing bracket and the
    // child, so one string serves both panels.
    const std::string panel =
        "font='digits' font_color='FF00FF00' font_cross='FFFF0000' interval='8' shift_first='6 4'>"
        "<ANIMATION grid='1 1' frames='4' fps='10' loop='1'/>";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything loads it. The path is joined without a separator, so resourcesPath must end
    // in one.
    std::ofstream(resources + "numbers.xml") << "<numbers><numbersLeft " << panel << "</numbersLeft><numbersUp "
                                             << panel << "</numbersUp></numbers>";
    gRepository = new KCRepository();
    if (gRepository->LoadMain() != 1) return false;
    if (!bench::AddDigitFont(*scene.render, scene.fontDocument, scene.fonts)) return false;
    gcGameplayServices& services = GameplayServices();
    // The services keep raw pointers into the scene, so main resets them before the scene is
    // destroyed.
    services.bus = &scene.bus;
    services.fonts = &scene.fonts;
    services.resources["numbers"] = "numbers.xml";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Scene scene;
    // One frame is begun here and stays open across all the benchmarks; they only flush, and
    // EndFrame comes after the last report.
    if (bench::OpenHiddenRender(scene.window, scene.render) && scene.render->BeginFrame() == 1) {
        std::vector<uint8_t> white(2 * 2 * 4, 0xFF);
        scene.texture = scene.render->CreateTextureFromPixels(2, 2, white.data());
        if (PrepareResources(scene)) gScene = &scene;
    }
    bench::RunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* n : {"30", "100"}) {
        // Looked up by registered name plus argument, such as BM_PuzzleFrame/30, so renaming a
        // benchmark or changing its Arg values means changing these too. The benchmarks report in
        // microseconds, as the printed unit says.
        const double frame = reporter.Time(std::string("BM_PuzzleFrame/") + n);
        const double move = reporter.Time(std::string("BM_PuzzleRowMoveFrame/") + n);
        const double direct = reporter.Time(std::string("BM_DirectDrawReference/") + n);
        // Both times must be positive, which also keeps the division away from zero.
        if (frame > 0 && direct > 0) {
            std::printf("\n%s x %s board, heaviest frame (Update + Draw): %.1f us\n", n, n, frame);
            std::printf("%s x %s board, the same drawn directly: %.1f us\n", n, n, direct);
            std::printf("ratio (puzzle frame / direct draw): %.3f\n", frame / direct);
        }
        // One iteration of the move holds two frames, hence two direct draws: 300 us against 100
        // us gives 1.5.
        if (move > 0 && direct > 0)
            std::printf("%s x %s board, two frames of a 30-cell row move: %.1f us (ratio to two direct draws %.3f)\n",
                        n, n, move, move / (2.0 * direct));
    }
    if (gScene != nullptr) scene.render->EndFrame();
    gScene = nullptr;
    GameplayServices() = gcGameplayServices();
    // The error_code overload keeps a failed removal from throwing during shutdown.
    std::error_code ec;
    if (!scene.folder.empty()) std::filesystem::remove_all(scene.folder, ec);
    benchmark::Shutdown();
    return 0;
}
