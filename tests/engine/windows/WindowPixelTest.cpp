// Open windows drawn and read back from the frame: the stack by layer and opening order
// with a modal window in the middle, a fade half way, the background's colour tween at
// a fixed frame delta, and a background whose texture is missing.
#include "engine/gui/GuiLayers.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Transform.h"
#include "support/Colors.h"
#include "support/RenderFixture.h"
#include "tests/engine/windows/WindowFixture.h"

namespace KAV::test {
namespace {

// A momentary window at the screen's origin holding one 100 x 60 button of one colour
// (all five frames) centred on (x, y).
std::string BlockWindow(const std::string& name, int layer, const std::string& texture, int x, int y,
                        const std::string& extra = "") {
    return "<w _type='PROBE' _name='" + name + "' _layer='" + std::to_string(layer) +
           "' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL' _typePos='POS_IN_PIX' _position='0 0' " + extra +
           "><GUI><BUTTON5 ID='3' TEXTURE='" + texture + "'><POSITION>" + std::to_string(x) + " " +
           std::to_string(y) + "</POSITION></BUTTON5></GUI></w>";
}

class WindowPixelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [name, color] : {std::pair{"red.png", kRed}, {"green.png", kGreen}, {"blue.png", kBlue},
                                          {"yellow.png", kYellow}, {"white.png", kWhite}})
            WriteStrip(name, 100, 60, std::vector<uint32_t>(5, color));
        WriteStrip("plain.png", 16, 16, {kWhite});
    }
    void DrawWindows() {
        gRender->clearColor = kBlack;
        ASSERT_EQ(gRender->BeginFrame(), 1);
        manager_->Draw();
    }
    static int Grey(uint32_t pixel) { return int(pixel & 0xFF); }
};

TEST_F(WindowPixelTest, StackDrawnByLayerAndOpeningOrderAroundAModalWindow) {
    // Top 150..250 x 170..230, Mid 200..300 x 200..260, Low 250..350 x 230..290,
    // Low2 280..380 x 250..310.
    Windows({{"top.xml", BlockWindow("Top", 5, "red.png", 200, 200)},
             {"mid.xml", BlockWindow("Mid", 3, "green.png", 250, 230, "_modal='yes'")},
             {"low.xml", BlockWindow("Low", 1, "blue.png", 300, 260)},
             {"low2.xml", BlockWindow("Low2", 1, "yellow.png", 330, 280)}});
    for (const char* name : {"Mid", "Low", "Top", "Low2"}) manager_->Open(name);
    EXPECT_EQ(OpenNames(), (std::vector<std::string>{"Top", "Mid", "Low2", "Low"}));
    Frames(1);
    DrawWindows();
    const struct {
        int x, y;
        uint32_t color;
    } points[] = {
        {225, 215, kRed},     // Top over Mid
        {240, 225, kRed},     // Top alone (Low starts at 250)
        {275, 245, kGreen},   // the modal window over Low
        {265, 275, kBlue},    // Low alone
        {325, 280, kYellow},  // Low2, opened later in the same layer, over Low
        {370, 300, kYellow},
        {500, 500, kBlack},
    };
    for (const auto& p : points) EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.color)) << p.x << ", " << p.y;
    EndFrame();

    // With the top window gone the modal one is on top; what it covers stays below it.
    manager_->FindWindow("Top")->Hide(true);
    Frames(2);
    DrawWindows();
    EXPECT_TRUE(ColorNear(Pixel(225, 215), kGreen));
    EXPECT_TRUE(ColorNear(Pixel(180, 180), kBlack));
    EndFrame();
}

TEST_F(WindowPixelTest, FadeHalfWay) {
    auto w = Windows({{"f.xml", "<w _type='PROBE' _name='F' _typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='1' "
                                "_typePos='POS_IN_PIX' _position='0 0'><GUI><BUTTON5 ID='3' TEXTURE='white.png'>"
                                "<POSITION>400 300</POSITION></BUTTON5></GUI></w>"}});
    manager_->Open("F");
    // Frames of 1/8 s; a bot starts on its first update and runs from the next one on.
    const struct {
        const char* what;
        int frames;
        int grey;
    } steps[] = {{"opened", 0, 0x00}, {"started", 1, 0x00}, {"half in", 4, 0x80}, {"in", 4, 0xFF}, {"stays", 2, 0xFF}};
    for (const auto& s : steps) {
        Frames(s.frames);
        DrawWindows();
        EXPECT_NEAR(Grey(Pixel(400, 300)), s.grey, 3) << s.what;
        EXPECT_TRUE(ColorNear(Pixel(300, 300), kBlack)) << s.what;
        EndFrame();
    }
    EXPECT_FALSE(w[0]->inTransition);
    w[0]->Hide();
    const struct {
        const char* what;
        int frames;
        int grey;
    } hide[] = {{"hide started", 1, 0xFF}, {"half out", 4, 0x80}, {"nearly out", 2, 0x40}};
    for (const auto& s : hide) {
        Frames(s.frames);
        DrawWindows();
        EXPECT_NEAR(Grey(Pixel(400, 300)), s.grey, 3) << s.what;
        EndFrame();
    }
    Frames(1);  // the hide's second is over
    EXPECT_TRUE(w[0]->closed);
    EXPECT_EQ(manager_->FindOpenWindow("F"), nullptr);

    // Opened at once after a fade out: drawn at full strength, not left invisible.
    manager_->Open("F", true);
    Frames(1);
    DrawWindows();
    EXPECT_EQ(Grey(Pixel(400, 300)), 0xFF);
    EndFrame();
}

TEST_F(WindowPixelTest, BackgroundColourTweensWithTheShowAndBack) {
    auto w = Windows({{"b.xml", "<w _type='PROBE' _name='B' _typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='1'>"
                                "<background START_COLOR='255 0 0 255' END_COLOR='255 255 0 0' SIZE='200 100'>"
                                "plain.png</background></w>"}});
    ASSERT_NE(w[0]->background, nullptr);
    const int cx = gScreenWidth / 2, cy = gScreenHeight / 2;
    manager_->Open("B");
    const struct {
        const char* what;
        bool hide;  // starts the hide before the frames
        int frames;
        uint32_t color;
    } steps[] = {
        {"opened", false, 0, 0xFF0000FF},     {"started", false, 1, 0xFF0000FF},
        {"half", false, 4, 0xFF800080},       {"end", false, 4, 0xFFFF0000},
        {"stays", false, 3, 0xFFFF0000},      {"hide", true, 0, 0xFFFF0000},
        {"hide started", false, 1, 0xFFFF0000}, {"half back", false, 4, 0xFF800080},
        {"nearly back", false, 2, 0xFF4000BF},
    };
    for (const auto& s : steps) {
        if (s.hide) w[0]->Hide();
        Frames(s.frames);
        DrawWindows();
        EXPECT_TRUE(ColorNear(Pixel(cx, cy), s.color, 4)) << s.what << ": " << std::hex << Pixel(cx, cy);
        // 200 x 100 about the screen's centre.
        EXPECT_TRUE(ColorNear(Pixel(cx - 98, cy), Pixel(cx, cy), 1)) << s.what;
        EXPECT_TRUE(ColorNear(Pixel(cx - 102, cy), kBlack)) << s.what;
        EXPECT_TRUE(ColorNear(Pixel(cx, cy + 52), kBlack)) << s.what;
        EndFrame();
    }
    // Shown at once, the tween takes no time: the end colour from the first frame.
    Frames(2);
    ASSERT_EQ(manager_->FindOpenWindow("B"), nullptr);
    manager_->Open("B", true);
    Frames(1);
    DrawWindows();
    EXPECT_TRUE(ColorNear(Pixel(cx, cy), 0xFFFF0000, 4)) << std::hex << Pixel(cx, cy);
    EndFrame();
}

TEST_F(WindowPixelTest, MissingBackgroundTextureDrawsTheDefaultTexture) {
    testing::internal::CaptureStderr();
    auto w = Windows({{"m.xml", "<w _type='PROBE' _name='M' _typeOpen='SH_MOMENTAL' _typePos='POS_IN_PIX' "
                                "_position='0 0'><background SIZE='200 100'>nowhere.png</background><GUI>"
                                "<BUTTON5 ID='3' TEXTURE='red.png'><POSITION>100 100</POSITION></BUTTON5></GUI></w>"}});
    manager_->Open("M");
    Frames(1);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(w[0]->background, nullptr);
    EXPECT_EQ(w[0]->background->texture, G_SPRITE::DefaultTexture());
    // The default texture is clear: the screen shows through, the GUI still draws.
    const uint32_t clear = 0xFF336699;
    gRender->clearColor = clear;
    ASSERT_EQ(gRender->BeginFrame(), 1);
    manager_->Draw();
    EXPECT_TRUE(ColorNear(Pixel(gScreenWidth / 2, gScreenHeight / 2), clear));
    EXPECT_TRUE(ColorNear(Pixel(100, 100), kRed));
    EndFrame();
}

}  // namespace
}  // namespace KAV::test
