// Frames per second of a window-like widget tree read from GUI XML (KCGuiLayers::Draw,
// one frame each: the depth lists walked, each widget's quads built and handed to the
// batch, the batch flushed), against the same quads handed to DrawTriangles ready-made,
// as the renderer's submission log kept them from one frame of the tree; with the device
// drawing, and with the batches dropped at the flush. Prints both, their ratio, and the
// draw calls per frame: the batches a screen of widgets costs with the depth lists as
// the reader groups them, and regrouped once the textures are loaded.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/HiddenRender.h"
#include "bench/RunReporter.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiReader.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/Matrix.h"
#include "support/FontXml.h"
#include "support/ResourcesFolder.h"

namespace {

using namespace KAV;

// A panel of 400 x 300 at the middle of the screen with two labels, two buttons, a check
// box, a line box with text, a list box of four rows (two shown) and a slider inside it.
const char* const kWindowXml = R"(<GUI>
  <PANEL ID='1' TEXTURE='panel.png' MOVABLE='0'>
    <POSITION>512 384</POSITION>
    <CONTEXT>
      <WLABEL ID='2' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='Settings of the player' HOT_SPOT='0'>
        <POSITION>-180 -140</POSITION>
      </WLABEL>
      <WLABEL ID='3' FONT='font.xml' FONT_TEXTURE='glyphs.png' TEXT='Name' HOT_SPOT='0'>
        <POSITION>-180 -70</POSITION>
      </WLABEL>
      <BUTTON5 ID='10' TEXTURE='button.png'><POSITION>-100 100</POSITION></BUTTON5>
      <BUTTON5 ID='11' TEXTURE='button.png' ENABLE='no'><POSITION>0 100</POSITION></BUTTON5>
      <CHECKBOX ID='12' TEXTURE='check.png'><POSITION>100 100</POSITION></CHECKBOX>
      <LINEBOX ID='13' TEXTURE='box.png' FONT='font.xml' FONT_TEXTURE='glyphs.png' MAXLEN='16' TEXT='anna maria'>
        <POSITION>0 -40</POSITION>
      </LINEBOX>
      <LISTBOX ID='14' LIST_TEXTURE='list.png' PANEL_TEXTURE='lpanel.png' SLIDER12_TEXTURE='slider.png'
               FONT='font.xml' FONT_TEXTURE='glyphs.png' VISIBLE_COUNT='2'>
        <POSITION>100 30</POSITION>
        <ITEMS><I>easy</I><I>normal</I><I>hard</I><I>master</I></ITEMS>
      </LISTBOX>
      <SLIDER13 ID='15' TEXTURE='slider.png' START='-150 40' END='-50 40'/>
    </CONTEXT>
  </PANEL>
</GUI>)";

struct Scene {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<KCRender> render;
    std::unique_ptr<test::ResourcesFolder> folder;
    std::unique_ptr<KCGuiLayers> layers;
    std::vector<KSTriangleSubmission> frame;  // one frame of the tree, ready-made
    int drawCalls = 0;                         // per frame, lists as read
    int regroupedDrawCalls = 0;                // per frame, lists regrouped after loading
    int vertices = 0;
};

Scene* gScene = nullptr;

bool WriteStrip(const std::string& name, int frameW, int frameH, const std::vector<uint32_t>& frames) {
    return test::WritePng(gScene->folder->Path() + name, frameW * int(frames.size()), frameH,
                          [&](int x, int) { return frames[size_t(x / frameW)]; });
}

bool WriteResources() {
    std::vector<test::GlyphSpec> glyphs;
    for (wchar_t c = L' '; c < 127; ++c) glyphs.push_back({unsigned(c), 0, 0, 8, 10, 0, 0, 10});
    gScene->folder->Write("font.xml", test::FontXml(glyphs, {}, 12));
    gScene->folder->Write("window.xml", kWindowXml);
    return WriteStrip("glyphs.png", 10, 10, {0xFFFF0000}) && WriteStrip("panel.png", 400, 300, {0xFF404040}) &&
           WriteStrip("button.png", 40, 20, {0xFF00FF00, 0xFF00C000, 0xFF008000, 0xFF004000, 0xFF002000}) &&
           WriteStrip("check.png", 20, 20, {0xFFFFFF00, 0xFFC0C000, 0xFF808000, 0xFF00FFFF, 0xFF404000}) &&
           WriteStrip("box.png", 200, 30, {0xFF000080}) && WriteStrip("list.png", 100, 20, {0xFF808080}) &&
           WriteStrip("lpanel.png", 100, 60, {0xFF602060}) &&
           WriteStrip("slider.png", 20, 20, std::vector<uint32_t>(13, 0xFFC0C0C0));
}

// One frame of the tree with the logs on, in a frame of its own.
bool RecordFrame(std::vector<KSTriangleSubmission>* submissions, int* drawCalls, int* vertices) {
    KCRender& render = *gScene->render;
    if (render.BeginFrame() != 1) return false;
    render.recordSubmissions = true;
    gScene->layers->Draw();
    render.Flush();
    render.recordSubmissions = false;
    if (submissions != nullptr) *submissions = render.SubmissionLog();
    *drawCalls = render.FrameStats().drawCalls;
    if (vertices != nullptr) *vertices = render.FrameStats().vertices;
    return render.EndFrame() == 1;
}

bool MakeScene(Scene& scene) {
    if (!bench::OpenHiddenRender(scene.window, scene.render)) return false;
    gRender = scene.render.get();
    scene.folder = std::make_unique<test::ResourcesFolder>();
    gScene = &scene;
    if (!WriteResources() || gRepository->LoadMain() != 1) return false;

    scene.layers = std::make_unique<KCGuiLayers>();
    pugi::xml_document* gui = AcquireGuiDocument("window.xml");
    if (gui == nullptr) return false;
    FillGuiLayers(scene.layers.get(), gui->first_child());
    ReleaseXml(gui);
    scene.layers->LoadResources();

    int warmCalls = 0;  // the first frame uploads the textures
    if (!RecordFrame(nullptr, &warmCalls, nullptr)) return false;
    if (!RecordFrame(&scene.frame, &scene.drawCalls, &scene.vertices)) return false;
    // What the grouping gives once every widget knows its texture: counted only, the
    // benchmarks draw the lists as read.
    const std::vector<std::vector<KC_GUI_OBJECT*>> asRead = scene.layers->depthLists;
    scene.layers->GroupByTexture();
    if (!RecordFrame(nullptr, &scene.regroupedDrawCalls, nullptr)) return false;
    scene.layers->depthLists = asRead;
    return scene.render->BeginFrame() == 1;
}

// Argument "device" 1: the whole frame; 0: the batches are counted and dropped at the
// flush, leaving the processor's side (the tree's walk and quads, or the bare hand-over,
// and the batching) without the device and its rasteriser.
bool HaveScene(benchmark::State& state) {
    if (gScene == nullptr) {
        state.SkipWithError("no drawing device or GUI (run under a display, e.g. xvfb-run)");
        return false;
    }
    // A frame of its own for each run, so that the frame's counters start afresh.
    KCRender& render = *gScene->render;
    if (render.FrameOpen()) render.EndFrame();
    if (render.BeginFrame() != 1) {
        state.SkipWithError("the frame could not be opened");
        return false;
    }
    render.dropBatches = state.range(0) == 0;
    return true;
}

// Items per second are frames per second of the drawing thread's processor time; under
// llvmpipe the rasteriser's own threads come on top, which the frames per second of
// wall-clock time (waits for them included) show.
void CountFrames(benchmark::State& state, int callsBefore, std::chrono::steady_clock::time_point start) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
    state.counters["draw_calls_per_frame"] = double(gScene->render->FrameStats().drawCalls - callsBefore) / frames;
    state.counters["wall_frames_per_second"] = seconds > 0 ? frames / seconds : 0.0;
    gScene->render->dropBatches = false;
}

void BM_GuiLayersDraw(benchmark::State& state) {
    if (!HaveScene(state)) return;
    KCRender& render = *gScene->render;
    const int callsBefore = render.FrameStats().drawCalls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        gScene->layers->Draw();
        render.Flush();
    }
    CountFrames(state, callsBefore, start);
}
BENCHMARK(BM_GuiLayersDraw)->ArgName("device")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

// The same frame's submissions, moved already, handed over in the same order and pieces.
void BM_GuiQuadsReadyMade(benchmark::State& state) {
    if (!HaveScene(state)) return;
    KCRender& render = *gScene->render;
    MatrixIdentity(render.modelMatrix);
    const int callsBefore = render.FrameStats().drawCalls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const KSTriangleSubmission& s : gScene->frame) {
            render.DrawTriangles(s.vertices.data(), s.texture, &s.state, int(s.vertices.size()), s.indices.data(),
                                 int(s.indices.size()));
        }
        render.Flush();
    }
    CountFrames(state, callsBefore, start);
}
BENCHMARK(BM_GuiQuadsReadyMade)->ArgName("device")->Arg(1)->Arg(0)->Repetitions(9)->ReportAggregatesOnly(true);

// The median of nine runs.
double Median(const bench::RunReporter& reporter, const std::string& benchmark, const char* counter) {
    return reporter.Counter(benchmark + "/repeats:9_median", counter);
}

}  // namespace

int main(int argc, char** argv) {
    // The two runs' repetitions interleaved, so that other work on the machine weighs on
    // both alike (a flag given on the command line comes later and wins).
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    {
        Scene scene;
        if (!MakeScene(scene)) {
            std::fprintf(stderr, "the GUI scene could not be made\n");
            gScene = nullptr;
        }
        bench::RunReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (gScene != nullptr) {
            std::set<const KSTextureRecord*> textures;
            for (const KSTriangleSubmission& s : scene.frame) textures.insert(s.texture);
            std::printf("\none frame: %zu submissions over %zu textures, %d vertices drawn\n", scene.frame.size(),
                        textures.size(), scene.vertices);
            std::printf("draw calls per frame: %d as read, %d with the lists regrouped after loading\n",
                        scene.drawCalls, scene.regroupedDrawCalls);
        }
        for (const char* device : {"1", "0"}) {
            const std::string suffix = std::string("/device:") + device;
            const double drawn = Median(reporter, "BM_GuiLayersDraw" + suffix, "items_per_second");
            const double readyMade = Median(reporter, "BM_GuiQuadsReadyMade" + suffix, "items_per_second");
            const double drawnWall = Median(reporter, "BM_GuiLayersDraw" + suffix, "wall_frames_per_second");
            const double readyMadeWall = Median(reporter, "BM_GuiQuadsReadyMade" + suffix, "wall_frames_per_second");
            if (drawn <= 0 || readyMade <= 0) continue;
            std::printf(device[0] == '1' ? "\nwhole frames (device draws), medians of 9:\n"
                                         : "\nprocessor's side (batches dropped at the flush), medians of 9:\n");
            std::printf("  frames per second through KCGuiLayers::Draw: %.0f (wall clock %.0f)\n", drawn, drawnWall);
            std::printf("  the same quads ready-made through DrawTriangles: %.0f (wall clock %.0f)\n", readyMade,
                        readyMadeWall);
            std::printf("  ratio (Draw / ready-made): %.3f (wall clock %.3f)\n", drawn / readyMade,
                        readyMadeWall > 0 ? drawnWall / readyMadeWall : 0.0);
        }
        if (scene.render && scene.render->FrameOpen()) scene.render->EndFrame();
        if (scene.layers) scene.layers->ReleaseResources();
        scene.layers.reset();
        scene.folder.reset();
        gScene = nullptr;
        gRender = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
