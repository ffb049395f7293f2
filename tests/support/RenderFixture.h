#pragma once
// A hidden 1024 x 768 window with an initialised renderer, for tests that draw and read
// the picture back. The renderer is also gRender while the test runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "support/Colors.h"

namespace KAV::test {

// Pixel-exact quad (two triangles) of one colour with a UV rectangle.
void AddQuad(std::vector<KSVertex>& vertices, std::vector<uint16_t>& indices, float x, float y, float w, float h,
             uint32_t argb = 0xFFFFFFFF, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);

// Image files in memory from ARGB pixels (rows top to bottom), through stb_image_write.
enum class ImageFormat { Png, Bmp, Tga, Jpeg };
std::vector<uint8_t> EncodeImage(ImageFormat format, int width, int height, const std::vector<uint32_t>& argb);
// Writes bytes to a file; true on success.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    KCRender& render() { return *render_; }
    platform::Window& window() { return *window_; }

    // Opens a frame cleared to `clear`; fails the test when the frame does not open.
    void Begin(uint32_t clear = kClear);
    // Ends the open frame (if any).
    void End();

    // One quad through DrawTriangles with the renderer's current model matrix.
    void DrawQuad(float x, float y, float w, float h, uint32_t argb, KSTextureRecord* texture, uint32_t state,
                  float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    // A texture from ARGB pixels through the PNG decoder.
    KSTextureRecord* MakeTexture(int width, int height, const std::vector<uint32_t>& argb);

    // Back-buffer pixels (ARGB, alpha forced to 0xFF), the batch flushed first.
    uint32_t Pixel(int x, int y) { return render_->ReadBackBuffer(x, y, 1, 1).at(0); }
    std::vector<uint32_t> Pixels(int x, int y, int w, int h) { return render_->ReadBackBuffer(x, y, w, h); }

    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<KCRender> render_;
    KCRender* savedRender_ = nullptr;
};

// Channels within `tolerance` of each other (alpha ignored).
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 2);

}  // namespace KAV::test
