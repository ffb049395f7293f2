// Fullscreen on a screen that is not 4:3: the picture scaled whole and centred, the side
// bars' art repeated over both sides (or top and bottom), and the real pointer at the
// picture's corners read as the corners of the logical screen. Needs an X server of its
// own of the size under test, so tests/scripts/side_bars_screens.sh runs it on
// 1920 x 1080 and 1280 x 1024; elsewhere it is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/AppWindow.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/MessagePump.h"
#include "game/app/Config.h"
#include "support/EngineFixture.h"
#include "support/ResourcesFolder.h"
#include "support/RunTool.h"

namespace {

using KAV::test::ResourcesFolder;

constexpr uint32_t kPicture = 0xFF2040C0;
constexpr uint32_t kTileA = 0xFFC02020;  // the tile's left half
constexpr uint32_t kTileB = 0xFF801010;  // its right half
constexpr uint32_t kLine = 0xFF20C020;

class SideBarsOnScreen : public KAV::test::EngineTest {
protected:
    void SetUp() override {
        if (std::getenv("KAVRO_OWN_SCREEN") == nullptr) GTEST_SKIP() << "run by tests/scripts/side_bars_screens.sh";
        KAV::test::EngineTest::SetUp();
        res_ = std::make_unique<ResourcesFolder>();
        res_->Write("data/data.xml", "<data><ear><ear_tile><FILE>data tile.png</FILE></ear_tile>"
                                     "<ear_line><FILE>data line.png</FILE></ear_line></ear></data>");
        // Sizes that are no powers of two: the repeat must wrap all the same.
        ASSERT_TRUE(KAV::test::WritePng(res_->Path() + "data/tile.png", 6, 5,
                                        [](int x, int) { return x < 3 ? kTileA : kTileB; }));
        ASSERT_TRUE(KAV::test::WritePng(res_->Path() + "data/line.png", 3, 3, [](int, int) { return kLine; }));
        ASSERT_TRUE(KAV::test::WritePng(res_->Path() + "data/picture.png", 4, 4, [](int, int) { return kPicture; }));
        KAV::gRepository->LoadMain();
        KAV::gRepository->LoadGroup("data");
    }
    void TearDown() override {
        if (std::getenv("KAVRO_OWN_SCREEN") == nullptr) return;
        delete config_.earTile;
        delete config_.earLine;
        config_.earTile = config_.earLine = nullptr;
        res_.reset();
        KAV::test::EngineTest::TearDown();
    }

    // Fullscreen through the configuration: the window covers the desktop (there is no
    // window manager to do it).
    void GoFullscreen() {
        config_.gameSettings.Set("fullscreen", true);
        config_.ApplyFullscreen();
        // The new size reaches the drawing surface with the next presented frame.
        KAV::gRender->BeginFrame();
        KAV::gRender->EndFrame();
        KAV::PumpMessages();
        int w = 0, h = 0;
        KAV::gAppWindow->GetWindow()->GetDrawableSize(w, h);
        ASSERT_EQ(w, KAV::gDesktopWidth);
        ASSERT_EQ(h, KAV::gDesktopHeight);
    }

    std::vector<uint32_t> DrawFrame() {
        KAV::G_SPRITE picture("data picture.png");
        picture.AcquireTexture();
        picture.SetSize(1024.0f, 768.0f);
        picture.SetHotSpotCode(KAV::HS_UL);
        EXPECT_EQ(KAV::gRender->BeginFrame(), 1);
        KAV::DrawQuadAt(picture, 0.0f, 0.0f, 0.0f, 1.0f);
        config_.UpdateDisplayMode();
        std::vector<uint32_t> pixels =
            KAV::gRender->ReadBackBuffer(0, 0, KAV::gDesktopWidth, KAV::gDesktopHeight);
        KAV::gRender->EndFrame();
        picture.ReleaseTexture();
        return pixels;
    }

    gcConfig config_;
    std::unique_ptr<ResourcesFolder> res_;
};

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    }
    return true;
}

// The tile's colours or a filtered blend of them.
bool IsTile(uint32_t p) {
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    return r >= 0x78 && r <= 0xC8 && g <= 0x28 && b <= 0x28;
}

// Changes between the tile's light and dark halves along a run of pixels.
int TileChanges(const std::vector<uint32_t>& run) {
    int changes = 0;
    int last = 0;  // 1 light, -1 dark
    for (uint32_t p : run) {
        const int r = int((p >> 16) & 0xFF);
        const int now = r >= 0xB0 ? 1 : (r <= 0x90 ? -1 : 0);
        if (now != 0 && last != 0 && now != last) ++changes;
        if (now != 0) last = now;
    }
    return changes;
}

TEST_F(SideBarsOnScreen, BarsFillTheSidesAndThePictureIsCentred) {
    ASSERT_TRUE(config_.LoadEarSprites());
    GoFullscreen();
    const int dw = KAV::gDesktopWidth, dh = KAV::gDesktopHeight;
    const int pw = std::min(dw, dh * 4 / 3), ph = std::min(dh, dw * 3 / 4);
    const int x0 = (dw - pw) / 2, y0 = (dh - ph) / 2;
    SCOPED_TRACE(testing::Message() << "picture " << pw << "x" << ph << " at " << x0 << "," << y0 << " on " << dw
                                    << "x" << dh);
    const std::vector<uint32_t> pixels = DrawFrame();
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(dw) + size_t(x)]; };
    EXPECT_TRUE(Near(at(dw / 2, dh / 2), kPicture));
    EXPECT_TRUE(Near(at(x0 + 2, y0 + 2), kPicture));
    EXPECT_TRUE(Near(at(x0 + pw - 3, y0 + ph - 3), kPicture));
    ASSERT_NE(config_.wide, config_.tall);
    if (config_.wide) {
        ASSERT_GT(x0, 16) << "a 4:3 screen has no bars to test";
        for (int y : {2, dh / 2, dh - 3}) {
            SCOPED_TRACE(testing::Message() << "row " << y);
            std::vector<uint32_t> left(pixels.begin() + ptrdiff_t(y) * dw, pixels.begin() + ptrdiff_t(y) * dw + x0 - 8);
            std::vector<uint32_t> right(pixels.begin() + ptrdiff_t(y) * dw + x0 + pw + 8,
                                        pixels.begin() + ptrdiff_t(y + 1) * dw);
            // Every pixel is tile art, and the tile repeats many times across each bar.
            for (uint32_t p : left) ASSERT_TRUE(IsTile(p)) << std::hex << p;
            for (uint32_t p : right) ASSERT_TRUE(IsTile(p)) << std::hex << p;
            EXPECT_GT(TileChanges(left), 10);
            EXPECT_GT(TileChanges(right), 10);
            // The line runs along both edges of the picture.
            EXPECT_TRUE(Near(at(x0 - 1, y), kLine)) << std::hex << at(x0 - 1, y);
            EXPECT_TRUE(Near(at(x0 + pw, y), kLine)) << std::hex << at(x0 + pw, y);
        }
    } else {
        ASSERT_GT(y0, 8) << "a 4:3 screen has no bars to test";
        for (int x : {2, dw / 2, dw - 3}) {
            SCOPED_TRACE(testing::Message() << "column " << x);
            std::vector<uint32_t> top, bottom;
            for (int y = 0; y < y0 - 6; ++y) top.push_back(at(x, y));
            for (int y = y0 + ph + 6; y < dh; ++y) bottom.push_back(at(x, y));
            for (uint32_t p : top) ASSERT_TRUE(IsTile(p)) << std::hex << p;
            for (uint32_t p : bottom) ASSERT_TRUE(IsTile(p)) << std::hex << p;
            EXPECT_TRUE(Near(at(x, y0 - 1), kLine)) << std::hex << at(x, y0 - 1);
            EXPECT_TRUE(Near(at(x, y0 + ph), kLine)) << std::hex << at(x, y0 + ph);
        }
        // Along a row the tile's halves alternate: it repeats across the whole width.
        std::vector<uint32_t> row(pixels.begin() + ptrdiff_t(y0 / 2) * dw, pixels.begin() + ptrdiff_t(y0 / 2 + 1) * dw);
        EXPECT_GT(TileChanges(row), 20);
    }
}

TEST_F(SideBarsOnScreen, ThePointerAtThePicturesCornersReadsTheScreensCorners) {
    GoFullscreen();
    const int dw = KAV::gDesktopWidth, dh = KAV::gDesktopHeight;
    const int pw = std::min(dw, dh * 4 / 3), ph = std::min(dh, dw * 3 / 4);
    const int x0 = (dw - pw) / 2, y0 = (dh - ph) / 2;
    struct Corner {
        int x, y;
        int logicalX, logicalY;
    };
    const Corner corners[] = {{x0, y0, 0, 0}, {x0 + pw - 1, y0 + ph - 1, 1023, 767}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.x << "," << c.y);
        ASSERT_EQ(KAV::test::RunTool({"xdotool", "mousemove", "--sync", std::to_string(c.x), std::to_string(c.y)}), 0);
        for (int i = 0; i < 200; ++i) {
            KAV::PumpMessages();
            if (KAV::gInput->mouse.x == c.logicalX && KAV::gInput->mouse.y == c.logicalY) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(KAV::gInput->mouse.x, c.logicalX);
        EXPECT_EQ(KAV::gInput->mouse.y, c.logicalY);
    }
}

}  // namespace
