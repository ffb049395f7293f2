// The line box under the real keyboard: xdotool clicks into it and types through the X
// server's layouts (Shift, AltGr+Q "@" under German, Q "й" under Russian). Needs a display
// of its own, so tests/scripts/e2e_typing.sh runs it; elsewhere it is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/gui/LineBox.h"
#include "support/RunTool.h"
#include "tests/engine/gui/GlyphFont.h"

namespace KAV::test {
namespace {

class RealLineBox : public GlyphFontTest {
protected:
    void SetUp() override {
        if (std::getenv("KAVRO_REAL_KEYBOARD") == nullptr) GTEST_SKIP() << "run by tests/scripts/e2e_typing.sh";
        GlyphFontTest::SetUp();
        AcceptRealPointer();
    }
    void TearDown() override {
        if (box_ != nullptr) box_->ReleaseTree();
        RunTool({"setxkbmap", "-layout", "us"});
        GlyphFontTest::TearDown();
    }
    // Steps until the box holds `count` characters or about three seconds have passed.
    std::wstring TextOnceItHas(size_t count) {
        for (int i = 0; i < 300 && box_->GetText().size() < count; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return box_->GetText();
    }
    static int Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunTool(std::move(args));
    }

    KC_GUI_LINEBOX* box_ = nullptr;
};

TEST_F(RealLineBox, ClickThenTypeThroughThreeLayouts) {
    WriteBlockFont("glyphs.png", "font.xml", L"abAB@йq");
    WriteStrip("box.png", 200, 30, {0xFF404040});
    LoadRepository();
    box_ = Add(new KC_GUI_LINEBOX(7, "box.png", "glyphs.png", "font.xml"));
    box_->transform->posX = 400;
    box_->transform->posY = 300;
    box_->LoadTree();
    ASSERT_FALSE(box_->focused);

    // A real click into the box focuses it.
    ASSERT_EQ(Xdotool({"search", "--sync", "--name", "^Kavro test$", "windowfocus", "--sync"}), 0);
    ASSERT_EQ(Xdotool({"search", "--name", "^Kavro test$", "mousemove", "--window", "%1", "400", "300"}), 0);
    ASSERT_EQ(Xdotool({"click", "1"}), 0);
    for (int i = 0; i < 300 && !box_->focused; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(box_->focused);

    ASSERT_EQ(Xdotool({"key", "--delay", "20", "a", "shift+b"}), 0);
    EXPECT_EQ(TextOnceItHas(2), L"aB");

    ASSERT_EQ(RunTool({"setxkbmap", "-layout", "de"}), 0);
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "ISO_Level3_Shift+q"}), 0);
    EXPECT_EQ(TextOnceItHas(3), L"aB@");

    ASSERT_EQ(RunTool({"setxkbmap", "-layout", "ru"}), 0);
    // The keysym xdotool finds on the Q key of that layout: the physical Q press.
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "Cyrillic_shorti"}), 0);
    EXPECT_EQ(TextOnceItHas(4), L"aB@й");
}

}  // namespace
}  // namespace KAV::test
