/*
 * Checks how a window turns desktop mouse positions into its own coordinates, and what a window
 * record holds by default and after a mode change. The desktop size comes from the globals
 * gDesktopWidth and gDesktopHeight, so the mapping tests set them before UpdateMouseMapping
 * derives the scale and offsets. MapMouse then applies those stored values.
 */
#include "engine/runtime/AppWindow.h"

#include <gtest/gtest.h>

namespace KAV {
namespace {

// The scale is the smaller of the two size ratios and the offsets centre the picture. For
// 1920x1080 and 1024x768 that is min(1.875, 1.40625); the picture is 1440 wide, so (1920 - 1440) /
// 2 = 240 stays free on each side, and x 1680 maps to (1680 - 240) / 1.40625 = 1024.
struct MappingRow {
    int desktopW, desktopH;
    int width, height;
    bool fullscreen, keepAspect;
    float scale, offsetX, offsetY;
    int inX, inY, outX, outY;
};

TEST(KCAppWindow, MouseMappingKeepsTheAspectInFullscreen) {
    const MappingRow rows[] = {
        {1920, 1080, 1024, 768, true, true, 1.40625f, 240.0f, 0.0f, 240, 0, 0, 0},
        {1920, 1080, 1024, 768, true, true, 1.40625f, 240.0f, 0.0f, 1680, 1080, 1024, 768},
        {1920, 1080, 1024, 768, true, true, 1.40625f, 240.0f, 0.0f, 960, 540, 512, 384},
        {1024, 1280, 1024, 768, true, true, 1.0f, 0.0f, 256.0f, 100, 256, 100, 0},
        {1024, 768, 1024, 768, true, true, 1.0f, 0.0f, 0.0f, 10, 20, 10, 20},
        // Without keep-aspect, or windowed, positions pass unchanged.
        {1920, 1080, 1024, 768, true, false, 1.40625f, 240.0f, 0.0f, 1680, 1080, 1680, 1080},
        {1920, 1080, 1024, 768, false, true, 1.0f, 0.0f, 0.0f, 1680, 1080, 1680, 1080},
    };
    for (const MappingRow& row : rows) {
        KCAppWindow window(row.width, row.height);
        gDesktopWidth = row.desktopW;
        gDesktopHeight = row.desktopH;
        window.fullscreen = row.fullscreen;
        window.keepAspect = row.keepAspect;
        window.UpdateMouseMapping();
        EXPECT_FLOAT_EQ(window.mouseScale, row.scale);
        EXPECT_FLOAT_EQ(window.mouseOffsetX, row.offsetX);
        EXPECT_FLOAT_EQ(window.mouseOffsetY, row.offsetY);
        // No row expects -1, so an output that MapMouse left unwritten would fail the checks
        // below.
        int x = -1, y = -1;
        window.MapMouse(row.inX, row.inY, x, y);
        EXPECT_EQ(x, row.outX) << row.inX;
        EXPECT_EQ(y, row.outY) << row.inY;
    }
}

TEST(KCAppWindow, WindowedModeLeavesTheMappingAsItWas) {
    KCAppWindow window(1024, 768);
    gDesktopWidth = 1920;
    gDesktopHeight = 1080;
    window.fullscreen = 1;
    window.UpdateMouseMapping();
    // The scale worked out for fullscreen must survive, although the fullscreen flag drops to 0.
    window.SetMode(1024, 768, false, true);  // no window made: only the record changes
    EXPECT_FLOAT_EQ(window.mouseScale, 1.40625f);
    EXPECT_EQ(window.fullscreen, 0);
    EXPECT_EQ(window.keepAspect, 1);
}

TEST(KCAppWindow, Defaults) {
    KCAppWindow window;
    EXPECT_EQ(window.width, 1024);
    EXPECT_EQ(window.height, 768);
    EXPECT_EQ(window.decorated, 1);
    EXPECT_EQ(window.resizable, 0);
    EXPECT_EQ(window.minimizeBox, 1);
    EXPECT_EQ(window.maximizeBox, 0);
    EXPECT_EQ(window.GetWindow(), nullptr);
    EXPECT_EQ(GetSystemLocale(), "no locale");
}

}  // namespace
}  // namespace KAV
