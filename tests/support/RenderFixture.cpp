/*
 * Draws test geometry with a real renderer on a hidden window and compares the colours read back.
 * SetUp creates the window and then the renderer on it, and TearDown releases both and restores
 * the gRender that was put aside. In between, a test opens a frame with Begin, draws, reads pixels
 * and closes it with End. The image helpers encode ARGB pixels in memory, and MakeTexture passes
 * such a PNG to the renderer's loader.
 */
#include "support/RenderFixture.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>

namespace KAV::test {

void AddQuad(std::vector<KSVertex>& vertices, std::vector<uint16_t>& indices, float x, float y, float w, float h,
             uint32_t argb, float u0, float v0, float u1, float v1) {
    // Indices are relative to the vertices already in the list: with 4 present, the quad adds 4,
    // 5, 6, 4, 6, 7. They are 16-bit, so one list can address at most 65536 vertices.
    const auto base = uint16_t(vertices.size());
    auto vertex = [&](float px, float py, float u, float v) {
        KSVertex out;
        out.x = px;
        out.y = py;
        out.color = argb;
        out.u = u;
        out.v = v;
        vertices.push_back(out);
    };
    // Corners go round from the top left, so both triangles share the diagonal from corner 0 to
    // corner 2 and wind the same way.
    vertex(x, y, u0, v0);
    vertex(x + w, y, u1, v0);
    vertex(x + w, y + h, u1, v1);
    vertex(x, y + h, u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + i));
}

namespace {
// stb_image_write may deliver a file in several pieces, so the bytes are appended, not assigned.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodeImage(ImageFormat format, int width, int height, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        // at() throws when fewer than width * height pixels were given.
        const uint32_t c = argb.at(i);
        // stb wants the bytes in the order R, G, B, A: 0xFF102030 becomes 10 20 30 FF.
        rgba[i * 4 + 0] = uint8_t(c >> 16);
        rgba[i * 4 + 1] = uint8_t(c >> 8);
        rgba[i * 4 + 2] = uint8_t(c);
        rgba[i * 4 + 3] = uint8_t(c >> 24);
    }
    std::vector<uint8_t> out;
    switch (format) {
        case ImageFormat::Png:
            stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4);
            break;
        case ImageFormat::Bmp:
            stbi_write_bmp_to_func(AppendBytes, &out, width, height, 4, rgba.data());
            break;
        case ImageFormat::Tga:
            stbi_write_tga_to_func(AppendBytes, &out, width, height, 4, rgba.data());
            break;
        case ImageFormat::Jpeg:
            // Even at quality 100 JPEG is lossy and stores no alpha, so decoded colours need a
            // tolerance.
            stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba.data(), 100);
            break;
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so this check covers that case as well.
    return bool(file);
}

void RenderFixture::SetUp() {
    platform::WindowOptions options;
    options.width = 1024;
    options.height = 768;
    options.hidden = true;
    std::string error;
    window_ = platform::Window::Create("render test", options, &error);
    ASSERT_NE(window_, nullptr) << "no window (is a display running?): " << error;
    savedRender_ = gRender;
    gRender = nullptr;
    render_ = std::make_unique<KCRender>();
    ASSERT_EQ(render_->Init(window_.get()), 1);
    ASSERT_TRUE(render_->HasDevice());
}

void RenderFixture::TearDown() {
    // The renderer was initialised on the window, so it goes first. gRender is restored last,
    // after the renderer's destructor has run.
    render_.reset();
    window_.reset();
    gRender = savedRender_;
}

void RenderFixture::Begin(uint32_t clear) {
    render_->clearColor = clear;
    // A failure here returns only from Begin; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_EQ(render_->BeginFrame(), 1);
}

void RenderFixture::End() {
    if (render_->FrameOpen()) render_->EndFrame();
}

void RenderFixture::DrawQuad(float x, float y, float w, float h, uint32_t argb, KSTextureRecord* texture,
                             uint32_t state, float u0, float v0, float u1, float v1) {
    std::vector<KSVertex> vertices;
    std::vector<uint16_t> indices;
    AddQuad(vertices, indices, x, y, w, h, argb, u0, v0, u1, v1);
    const KSRenderState rs(state);
    render_->DrawTriangles(vertices.data(), texture, &rs, int(vertices.size()), indices.data(), int(indices.size()));
}

KSTextureRecord* RenderFixture::MakeTexture(int width, int height, const std::vector<uint32_t>& argb) {
    const auto png = EncodeImage(ImageFormat::Png, width, height, argb);
    return render_->LoadTextureFromMemory(png.data(), png.size());
}

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Red, green, blue in turn; the first channel out of range decides the result.
    for (int shift : {16, 8, 0}) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        // The limit is inclusive: with tolerance 2, 0x80 matches 0x82 but not 0x83.
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof(text), "colour %06X, expected %06X (+-%d)", actual & 0xFFFFFF,
                          expected & 0xFFFFFF, tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace KAV::test
