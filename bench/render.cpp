// Sprites per second through the renderer's batcher (model matrix per sprite, transform
// and copy into the batch, flushes to the device), against a plain copy of the same
// vertex and index bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/runtime/Matrix.h"
#include "engine/runtime/Transform.h"

namespace {

using namespace KAV;

constexpr int kSpritesPerRound = 2000;

struct Scene {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<KCRender> render;
    KSTextureRecord* texture = nullptr;
    KSVertex quad[4];
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
};

Scene* gScene = nullptr;

void MakeQuad(KSVertex* quad) {
    const float corners[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        quad[i] = KSVertex{};
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].u = corners[i][0] / 2;
        quad[i].v = corners[i][1] / 2;
    }
}

void BM_DrawTrianglesSprites(benchmark::State& state) {
    if (gScene == nullptr) {
        state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
        return;
    }
    KCRender& render = *gScene->render;
    const KSRenderState rs(kMeshRenderState);
    KS_TRANSFORM3 t;
    t.hotX = t.hotY = 1.0f;
    for (auto _ : state) {
        for (int i = 0; i < kSpritesPerRound; ++i) {
            t.posX = float(i % 500) * 2.0f;
            t.posY = float(i / 500) * 2.0f;
            t.rotZ = float(i & 7) * 0.1f;
            MatrixIdentity(render.modelMatrix);
            TransformToMatrix(render.modelMatrix, t);
            render.DrawTriangles(gScene->quad, gScene->texture, &rs, 4, gScene->indices, 6);
        }
        render.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerRound);
}
BENCHMARK(BM_DrawTrianglesSprites);

void BM_PlainCopyReference(benchmark::State& state) {
    std::vector<KSVertex> vertices(KCRender::kVertexCapacity);
    std::vector<uint16_t> indices(KCRender::kIndexCapacity);
    KSVertex quad[4];
    MakeQuad(quad);
    const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        int pending = 0, pendingIndices = 0;
        for (int i = 0; i < kSpritesPerRound; ++i) {
            if (pending + 4 > KCRender::kVertexCapacity) pending = pendingIndices = 0;
            std::memcpy(&vertices[size_t(pending)], quad, sizeof(quad));
            std::memcpy(&indices[size_t(pendingIndices)], quadIndices, sizeof(quadIndices));
            pending += 4;
            pendingIndices += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerRound);
}
BENCHMARK(BM_PlainCopyReference);

// Keeps each run's rate so the two can be compared at the end.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::WindowOptions options;
    options.hidden = true;
    Scene scene;
    scene.window = platform::Window::Create("bench", options);
    if (scene.window) {
        scene.render = std::make_unique<KCRender>();
        if (scene.render->Init(scene.window.get()) == 1 && scene.render->BeginFrame() == 1) {
            std::vector<uint8_t> white(2 * 2 * 4, 0xFF);
            scene.texture = scene.render->CreateTextureFromPixels(2, 2, white.data());
            MakeQuad(scene.quad);
            gScene = &scene;
        }
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double drawn = reporter.rates["BM_DrawTrianglesSprites"];
    const double copied = reporter.rates["BM_PlainCopyReference"];
    if (drawn > 0 && copied > 0) {
        std::printf("\nsprites per second through DrawTriangles: %.0f\n", drawn);
        std::printf("sprites per second, plain copy of the bytes: %.0f\n", copied);
        std::printf("ratio (DrawTriangles / plain copy): %.3f\n", drawn / copied);
    }
    if (gScene) scene.render->EndFrame();
    gScene = nullptr;
    benchmark::Shutdown();
    return 0;
}
