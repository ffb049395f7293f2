/*
 * Checks that a hidden window takes its icon from a real PNG, written to a temporary folder, and
 * refuses both plain text under a .png name and a path with no file.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/platform/Window.h"

using namespace KAV::platform;

namespace {

std::unique_ptr<Window> HiddenWindow() {
    WindowOptions options;
    options.hidden = true;
    options.width = 64;
    options.height = 64;
    return Window::Create("icon", options);
}

}  // namespace

TEST(WindowIcon, SetFromPngAndRefuseWhatIsNoImage) {
    auto window = HiddenWindow();
    // A null window is taken to mean there is no display, so the test is skipped instead of
    // failing.
    if (!window) GTEST_SKIP() << "no display";
    const auto dir = std::filesystem::temp_directory_path() / ("kavro_icon_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint32_t> pixels(32 * 32, 0xFF3366CCu);
    const auto png = (dir / "icon.png").string();
    // The last argument is the row stride in bytes: 32 pixels of 4 bytes, 128.
    ASSERT_NE(stbi_write_png(png.c_str(), 32, 32, 4, pixels.data(), 32 * 4), 0);
    const auto text = (dir / "not_an_image.png").string();
    if (FILE* f = std::fopen(text.c_str(), "wb")) {
        std::fputs("plain text", f);
        std::fclose(f);
    }

    EXPECT_TRUE(window->SetIconFromFile(png));
    EXPECT_FALSE(window->SetIconFromFile(text));
    EXPECT_FALSE(window->SetIconFromFile((dir / "missing.png").string()));
    std::filesystem::remove_all(dir);
}
