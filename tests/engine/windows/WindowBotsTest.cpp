// The animator bots a window starts on every show, from its "bots" descriptions: moves,
// shows and hides of widgets by id lists, an image's animation; descriptions naming no
// usable widget make nothing. Read back from the frame at a fixed frame delta.
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Image.h"
#include "engine/render/Animation.h"
#include "engine/render/Render.h"
#include "support/Colors.h"
#include "support/RenderFixture.h"
#include "tests/engine/windows/WindowFixture.h"

namespace KAV::test {
namespace {

const std::vector<uint32_t> kAnimationFrames = {0xFF400000, 0xFF800000, 0xFFC00000, 0xFFFF0000};

std::string Bot(const std::string& type, const std::string& gui, const std::string& more = "") {
    return "<bot><param key='type' value='" + type + "'/><param key='gui' value='" + gui + "'/>" + more + "</bot>";
}

std::string Param(const std::string& key, const std::string& value) {
    return "<param key='" + key + "' value='" + value + "'/>";
}

// Buttons 4 (red, moved from (100, 100) to (300, 100) in 0.5 s), 5 and 6 (green and
// blue, shown over 0.5 s), 7 (yellow, hidden at once); image 8 (four frames at 8 fps,
// once); and descriptions that make nothing.
const std::string kBotsWindow =
    "<w _type='PROBE' _name='Bots' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' "
    "_position='0 0'><GUI>"
    "<BUTTON5 ID='4' TEXTURE='red.png'><POSITION>100 100</POSITION></BUTTON5>"
    "<BUTTON5 ID='5' TEXTURE='green.png'><POSITION>100 300</POSITION></BUTTON5>"
    "<BUTTON5 ID='6' TEXTURE='blue.png'><POSITION>300 300</POSITION></BUTTON5>"
    "<BUTTON5 ID='7' TEXTURE='yellow.png'><POSITION>500 300</POSITION></BUTTON5>"
    "<IMAGE ID='8' TEXTURE='anim.png'><POSITION>600 100</POSITION>"
    "<ANIMATION loop='0' grid='4 1' frames='4' fps='8'/></IMAGE>"
    "</GUI><bots>" +
    Bot("move", "4", Param("time", "0.5") + Param("position_begin", "100 100 0") + Param("position_end", "300 100 0")) +
    Bot("show", "5|x|6|99", Param("time", "0.5")) + Bot("hide", "7") + Bot("animation", "8") +
    Bot("move", "42", Param("time", "0.5")) + Bot("move", "abc") + Bot("animation", "4") + Bot("spin", "4") +
    "</bots></w>";

class WindowBotsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [name, color] :
             {std::pair{"red.png", kRed}, {"green.png", kGreen}, {"blue.png", kBlue}, {"yellow.png", kYellow}})
            WriteStrip(name, 40, 20, std::vector<uint32_t>(5, color));
        WriteStrip("anim.png", 20, 20, kAnimationFrames);
    }
    void DrawWindows() {
        gRender->clearColor = kBlack;
        ASSERT_EQ(gRender->BeginFrame(), 1);
        manager_->Draw();
    }
};

TEST_F(WindowBotsTest, EveryShowStartsTheDescribedBots) {
    auto w = Windows({{"bots.xml", kBotsWindow}});
    ASSERT_NE(w[0], nullptr);
    auto* image = static_cast<KC_GUI_IMAGE*>(w[0]->gui->root->FindChildById(8));
    ASSERT_NE(image, nullptr);
    // Twice: a second show starts the bots afresh rather than adding to them.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE(show);
        manager_->Open("Bots");
        // One move, two shows (5 and 6), one hide, one animation.
        EXPECT_EQ(w[0]->windowBots.objects.size(), 5u);
        // A bot starts on its first update and runs from the next one on.
        const struct {
            int frames;
            float x;  // of button 4
            bool shown;  // buttons 5 and 6 drawn at full strength
            int frame;   // the image's frame drawn
        } steps[] = {{1, 100.0f, false, 0}, {2, 200.0f, false, 1}, {2, 300.0f, true, 3}, {3, 300.0f, true, 3}};
        for (const auto& s : steps) {
            Frames(s.frames);
            EXPECT_FLOAT_EQ(w[0]->gui->root->FindChildById(4)->transform->posX, s.x);
            DrawWindows();
            EXPECT_TRUE(ColorNear(Pixel(int(s.x), 100), kRed)) << s.frames;
            EXPECT_EQ(ColorNear(Pixel(100, 300), kGreen), s.shown) << s.frames;
            EXPECT_EQ(ColorNear(Pixel(300, 300), kBlue), s.shown) << s.frames;
            EXPECT_TRUE(ColorNear(Pixel(500, 300), kBlack)) << s.frames;  // 7 hidden
            EXPECT_TRUE(ColorNear(Pixel(600, 100), kAnimationFrames[size_t(s.frame)])) << s.frames;
            EndFrame();
        }
        EXPECT_FALSE(image->animation->playing);  // played once
        w[0]->Hide(true);
        Frames(2);
        ASSERT_EQ(manager_->FindOpenWindow("Bots"), nullptr);
    }
}

}  // namespace
}  // namespace KAV::test
