// Sprites per second through the renderer's batcher (model matrix per sprite, transform
// and copy into the batch, flushes to the device), against a plain copy of the same
// vertex and index bytes measured in the same run, end to end and for the processor's
// side alone (into the batch, no device draw). Glyphs per second for a screenful of
// text through KCFont::Print, against the same quads handed to DrawTriangles ready-made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/HiddenRender.h"
#include "bench/RunReporter.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/Render.h"
#include "engine/runtime/Matrix.h"
#include "engine/runtime/Transform.h"

namespace {

using namespace KAV;

// main opens one hidden renderer, begins a single frame and publishes a Scene through gScene, and
// the drawing benchmarks all run inside that frame, sharing its quad, index list and texture. Each
// benchmark reports items processed, and main reads the results back from the reporter by
// benchmark name to print its ratios. Without a device gScene stays null: the drawing benchmarks
// then skip with an error, while the plain copy, which needs no renderer, still runs.
constexpr int kSpritesPerRound = 2000;

struct Scene {
    std::unique_ptr<platform::Window> window;
    // Declared after the window, so it is destroyed before it.
    std::unique_ptr<KCRender> render;
    KSTextureRecord* texture = nullptr;
    KSVertex quad[4];
    // Two triangles sharing the diagonal from corner 0 to corner 2; the numbers count from the
    // start of the quad's own four vertices.
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
};

// Null means there is no device to draw with. It points at a local of main, which sets it only
// once the frame, texture and quad are ready and clears it before returning.
Scene* gScene = nullptr;

// A font of the printable ASCII characters, 10 pixels apart, lines of 20, with a few
// kerning pairs, and a screen of text for it (1024 x 768: 38 lines of 100 characters).
constexpr int kScreenLines = 38;
// 100 advances of 10 pixels take 1000 of the 1024, and 38 lines of 20 take 760 of the 768.
constexpr int kScreenColumns = 100;

// Lays the 95 characters from 32 to 126 out in cells of 16 x 16 pixels, 16 to a row: 'A' is 65, so
// i is 33 and its cell starts at x 16, y 32. Kerning pairs are written as character codes, "AV"
// becoming first 65, second 86.
std::string BenchFontXml() {
    std::string xml = "<font><info face='bench'/><common lineHeight='20' base='16' scaleW='256' scaleH='256'/><chars>";
    for (int c = 32; c < 127; ++c) {
        const int i = c - 32;
        xml += "<char id='" + std::to_string(c) + "' x='" + std::to_string((i % 16) * 16) + "' y='" +
               std::to_string((i / 16) * 16) + "' width='9' height='14' xoffset='1' yoffset='3' xadvance='10'/>";
    }
    xml += "</chars><kernings>";
    for (const char* pair : {"AV", "VA", "To", "Ta", "Te", "LT", "Yo", "av", "ve", "yo"}) {
        xml += "<kerning first='" + std::to_string(int(pair[0])) + "' second='" + std::to_string(int(pair[1])) +
               "' amount='-1'/>";
    }
    return xml + "</kernings></font>";
}

std::wstring ScreenText() {
    const std::wstring words = L"The quick brown fox jumps over the lazy dog; AVATAR Today 0123456789. ";
    std::wstring text;
    for (int line = 0; line < kScreenLines; ++line) {
        if (line > 0) text += L'\n';
        for (int c = 0; c < kScreenColumns; ++c) text += words[size_t(line * 7 + c) % words.size()];
    }
    return text;
}

struct FontScene {
    pugi::xml_document document;
    KCFont font;
    std::wstring text;
};

// Needs gScene for the texture. The text is built first because its length, 38 * 100 characters
// plus 37 line breaks = 3837, is passed to Load.
bool MakeFontScene(FontScene& scene) {
    if (gScene == nullptr) return false;
    scene.text = ScreenText();
    if (!scene.document.load_string(BenchFontXml().c_str())) return false;
    if (!scene.font.Load(scene.document, gScene->texture, unsigned(scene.text.size()))) return false;
    scene.font.alignment = HS_UL;
    return true;
}

// Fills a 2 x 2 square, corners in order around its edge to suit the 0,1,2 / 0,2,3 indices.
// Halving the corner gives texture coordinates from 0 to 1, so the whole texture is covered.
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
    // (1, 1) is the middle of the 2 x 2 quad.
    t.hotX = t.hotY = 1.0f;
    for (auto _ : state) {
        for (int i = 0; i < kSpritesPerRound; ++i) {
            // Places sprites in rows of 500, two units apart: sprite 1234 is in column 234 of row
            // 2, so x is 468 and y is 4. A round fills four rows, and the rotation cycles through
            // eight values from 0 to 0.7.
            t.posX = float(i % 500) * 2.0f;
            t.posY = float(i / 500) * 2.0f;
            t.rotZ = float(i & 7) * 0.1f;
            // Starting from identity for each sprite keeps the previous sprite's placement out of
            // this one.
            MatrixIdentity(render.modelMatrix);
            TransformToMatrix(render.modelMatrix, t);
            render.DrawTriangles(gScene->quad, gScene->texture, &rs, 4, gScene->indices, 6);
        }
        // Inside the timed loop, so each round pays for submitting its own sprites and leaves none
        // to the next.
        render.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerRound);
}
BENCHMARK(BM_DrawTrianglesSprites);

// The processor's side on its own: the same sprites moved and copied into the batch,
// with a render state whose primitive draws nothing, so the flush hands nothing to the
// device. The model matrices are made beforehand, one per sprite.
void BM_BatchSprites(benchmark::State& state) {
    if (gScene == nullptr) {
        state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
        return;
    }
    KCRender& render = *gScene->render;
    // Only the primitive field is replaced, by 4; the other bits stay as in
    // BM_DrawTrianglesSprites.
    const KSRenderState rs((kMeshRenderState & ~KSRenderState::kPrimitiveMask) | (4u << KSRenderState::kPrimitiveShift));
    std::vector<KS_MATRIX4> matrices(kSpritesPerRound);
    KS_TRANSFORM3 t;
    t.hotX = t.hotY = 1.0f;
    for (int i = 0; i < kSpritesPerRound; ++i) {
        // The same placement as in BM_DrawTrianglesSprites, so both benchmarks move identical
        // sprites.
        t.posX = float(i % 500) * 2.0f;
        t.posY = float(i / 500) * 2.0f;
        t.rotZ = float(i & 7) * 0.1f;
        MatrixIdentity(matrices[size_t(i)]);
        TransformToMatrix(matrices[size_t(i)], t);
    }
    for (auto _ : state) {
        for (int i = 0; i < kSpritesPerRound; ++i) {
            render.modelMatrix = matrices[size_t(i)];
            render.DrawTriangles(gScene->quad, gScene->texture, &rs, 4, gScene->indices, 6);
        }
        // Must come before Flush: all 2000 * 4 = 8000 vertices should still be waiting, and a
        // lower count means part of the round left the batch during the loop.
        if (render.PendingVertices() != kSpritesPerRound * 4) state.SkipWithError("the batch was flushed early");
        render.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerRound);
}
BENCHMARK(BM_BatchSprites);

void BM_PlainCopyReference(benchmark::State& state) {
    std::vector<KSVertex> vertices(KCRender::kVertexCapacity);
    std::vector<uint16_t> indices(KCRender::kIndexCapacity);
    KSVertex quad[4];
    MakeQuad(quad);
    const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        int pending = 0, pendingIndices = 0;
        for (int i = 0; i < kSpritesPerRound; ++i) {
            // Goes back to the start when the next four vertices would not fit, resetting both
            // positions together. The index buffer has no test of its own, so its capacity must
            // allow six indices for each quad the vertex buffer takes.
            if (pending + 4 > KCRender::kVertexCapacity) pending = pendingIndices = 0;
            std::memcpy(&vertices[size_t(pending)], quad, sizeof(quad));
            std::memcpy(&indices[size_t(pendingIndices)], quadIndices, sizeof(quadIndices));
            pending += 4;
            pendingIndices += 6;
        }
        // These make the copied bytes count as used; otherwise the compiler could drop the copies
        // as having no effect.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSpritesPerRound);
}
BENCHMARK(BM_PlainCopyReference);

void BM_FontPrintScreen(benchmark::State& state) {
    FontScene scene;
    if (!MakeFontScene(scene)) {
        state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
        return;
    }
    KCRender& render = *gScene->render;
    int glyphs = 0;
    for (auto _ : state) {
        scene.font.Print(0, 0, L"%s", scene.text.c_str());
        render.Flush();
        // A running total over all rounds, which is why it is reported below without multiplying
        // by the iteration count.
        glyphs += scene.font.quadCount;
    }
    state.SetItemsProcessed(glyphs);
}
BENCHMARK(BM_FontPrintScreen);

// The quads of the same screen laid out once, then only handed over each round.
void BM_FontQuadsByHand(benchmark::State& state) {
    FontScene scene;
    if (!MakeFontScene(scene)) {
        state.SkipWithError("no drawing device (run under a display, e.g. xvfb-run)");
        return;
    }
    KCRender& render = *gScene->render;
    // One untimed Print fills the font's vertices and quadCount; the flush then empties the batch
    // before timing starts.
    scene.font.Print(0, 0, L"%s", scene.text.c_str());
    render.Flush();
    const int quads = scene.font.quadCount;
    const std::vector<KSVertex> vertices(scene.font.vertices.begin(), scene.font.vertices.begin() + quads * 4);
    std::vector<uint16_t> indices;
    // Builds indices for one full draw, each quad four further on: quad 1 gets 4, 5, 6, 4, 6, 7.
    // They are 16-bit, so kQuadsPerDraw * 4 must not exceed 65536.
    for (int i = 0; i < KCFont::kQuadsPerDraw; ++i) {
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(i * 4 + k));
    }
    const KSRenderState rs(kMeshRenderState);
    for (auto _ : state) {
        MatrixIdentity(render.modelMatrix);
        // Each draw's vertex pointer moves on to its first quad, so the same index list, counting
        // from 0, serves every chunk; the last chunk may be shorter.
        for (int first = 0; first < quads; first += KCFont::kQuadsPerDraw) {
            const int count = std::min(KCFont::kQuadsPerDraw, quads - first);
            render.DrawTriangles(&vertices[size_t(first) * 4], gScene->texture, &rs, count * 4, indices.data(),
                                 count * 6);
        }
        render.Flush();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_FontQuadsByHand);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Scene scene;
    // BeginFrame is reached only if opening succeeded, and gScene is set only if it returns 1.
    if (bench::OpenHiddenRender(scene.window, scene.render) && scene.render->BeginFrame() == 1) {
        std::vector<uint8_t> white(2 * 2 * 4, 0xFF);
        scene.texture = scene.render->CreateTextureFromPixels(2, 2, white.data());
        MakeQuad(scene.quad);
        gScene = &scene;
    }
    bench::RunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double drawn = reporter.Counter("BM_DrawTrianglesSprites");
    const double copied = reporter.Counter("BM_PlainCopyReference");
    // Both rates must be positive, so a skipped benchmark prints no ratio and nothing is divided
    // by zero.
    if (drawn > 0 && copied > 0) {
        std::printf("\nsprites per second through DrawTriangles: %.0f\n", drawn);
        std::printf("sprites per second, plain copy of the bytes: %.0f\n", copied);
        std::printf("ratio (DrawTriangles / plain copy): %.3f\n", drawn / copied);
    }
    const double batched = reporter.Counter("BM_BatchSprites");
    if (batched > 0 && copied > 0) {
        std::printf("\nsprites per second into the batch, no device draw: %.0f\n", batched);
        std::printf("ratio (batch alone / plain copy): %.3f\n", batched / copied);
    }
    const double printed = reporter.Counter("BM_FontPrintScreen");
    const double byHand = reporter.Counter("BM_FontQuadsByHand");
    if (printed > 0 && byHand > 0) {
        std::printf("\nglyphs per second through KCFont::Print (%d x %d screen): %.0f\n", kScreenColumns,
                    kScreenLines, printed);
        std::printf("glyphs per second, the same quads through DrawTriangles: %.0f\n", byHand);
        std::printf("ratio (Print / ready-made quads): %.3f\n", printed / byHand);
    }
    // A set gScene means BeginFrame succeeded, so EndFrame is called only for a frame that was
    // begun.
    if (gScene) scene.render->EndFrame();
    gScene = nullptr;
    benchmark::Shutdown();
    return 0;
}
