// What printed text puts on screen, read back from a real frame: the game's own fonts
// as the content build makes them, and long text through a font of one-pixel glyphs.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FontList.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "support/RenderFixture.h"
#include "support/FontXml.h"

namespace KAV::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;  // right and bottom inclusive
    bool Empty() const { return right < left; }
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

class FontPixelTest : public RenderFixture {
protected:
    void TearDown() override {
        if (mounted_) {
            fonts_.reset();
            CollectUnusedResources();
            delete gRepository;
            gRepository = nullptr;
            KCFileSystem::Shutdown();
            std::filesystem::current_path(saved_);
        }
        RenderFixture::TearDown();
    }

    // The built Resources folder with the font group, and the game's fonts file read.
    void MountGameFonts() {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(KAVRO_BINARY_DIR);
        KCFileSystem::Shutdown();
        ASSERT_EQ(gRepository, nullptr);
        gRepository = new KCRepository();
        mounted_ = true;
        ASSERT_EQ(gRepository->LoadGroup("data/share/font"), 1);
        fonts_ = std::make_unique<KCFontList>();
        ASSERT_TRUE(fonts_->LoadXml("data/share/font fonts.xml"));
    }

    // A font of 1 x 1 pixel glyphs "a" advancing by one pixel, lines one pixel apart,
    // over a white texture.
    void MakePixelFont(KCFont& font, unsigned capacity) {
        ASSERT_TRUE(pixelDoc_.load_string(FontXml(SquareGlyphs(L"a", 1, 1), {}, 1, 4, 4).c_str()));
        KSTextureRecord* white = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
        ASSERT_NE(white, render().defaultTexture);
        ASSERT_TRUE(font.Load(pixelDoc_, white, capacity));
        font.alignment = HS_UL;
    }

    // Where the green channel is lit on the whole screen.
    std::vector<bool> Ink() {
        const std::vector<uint32_t> pixels = Pixels(0, 0, kWidth, kHeight);
        std::vector<bool> ink(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) ink[i] = ((pixels[i] >> 8) & 0xFF) > 24 || ((pixels[i] >> 16) & 0xFF) > 24;
        return ink;
    }

    std::filesystem::path saved_;
    bool mounted_ = false;
    std::unique_ptr<KCFontList> fonts_;
    pugi::xml_document pixelDoc_;
};

TEST_F(FontPixelTest, EveryGameFontLoadsWithItsAtlas) {
    MountGameFonts();
    if (HasFatalFailure()) return;
    ASSERT_GE(fonts_->fonts.size(), 3u);
    for (const auto& [name, font] : fonts_->fonts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(font->loaded, 1);
        EXPECT_GT(font->lineHeight, 0u);
        EXPECT_FALSE(font->glyphs.empty());
        EXPECT_NE(font->FindGlyph(L'0'), nullptr);
        ASSERT_NE(font->texture, render().defaultTexture);
        // The glyph rectangles refer to the atlas the list loaded.
        EXPECT_EQ(unsigned(font->texture->width), font->scaleW);
        EXPECT_EQ(unsigned(font->texture->height), font->scaleH);
    }
    EXPECT_GT(fonts_->ReleaseTextures(), 0);
}

TEST_F(FontPixelTest, GameFontPutsInkWhereLineWidthAndAlignmentSay) {
    MountGameFonts();
    if (HasFatalFailure()) return;
    KCFont* font = fonts_->Find("medium");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->loaded, 1);
    ASSERT_NE(font->texture, render().defaultTexture);
    ASSERT_GT(font->lineHeight, 10u);
    const wchar_t* text = L"Kavro 42";
    const int w = int(font->LineWidth(text));
    const int h = int(font->lineHeight);
    // The blank between "Kavro" and "42" holds no ink.
    const int gapFrom = int(font->LineWidth(L"Kavro")) + 1;
    const int gapTo = int(font->LineWidth(L"Kavro ")) - 1;
    ASSERT_GT(w, 60);
    ASSERT_GT(gapTo, gapFrom);

    struct Placement {
        int code;
        int x, y;
        int left, top;  // where the text's box starts
    };
    const Placement placements[] = {
        {HS_UL, 100, 100, 100, 100},
        {HS_MID, 512, 384, 512 - w / 2, 384 - h / 2},
        {HS_DR, 900, 700, 900 - w, 700 - h},
    };
    Begin(0xFF000000);
    font->color = 0xFFFF0000;
    for (const Placement& p : placements) {
        font->alignment = p.code;
        font->Print(float(p.x), float(p.y), L"%s %d", L"Kavro", 42);
        ASSERT_EQ(font->quadCount, 8);  // the blank too, with no size
    }
    const std::vector<bool> ink = Ink();
    const std::vector<uint32_t> pixels = Pixels(0, 0, kWidth, kHeight);
    std::vector<bool> claimed(ink.size());
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.code);
        // One pixel of slack for the half-pixel start of the centred text.
        const int x0 = p.left - 1, x1 = p.left + w + 1, y0 = p.top - 1, y1 = p.top + h + 1;
        Box box;
        bool inGap = false;
        uint32_t brightest = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                claimed[i] = true;
                if (!ink[i]) continue;
                box.Add(x, y);
                if (x > p.left + gapFrom && x < p.left + gapTo) inGap = true;
                if (((pixels[i] >> 16) & 0xFF) > ((brightest >> 16) & 0xFF)) brightest = pixels[i];
            }
        }
        ASSERT_FALSE(box.Empty());
        // The ink reaches from the first glyph's edge to the last's, over most of a line.
        EXPECT_LE(box.left, p.left + 3);
        EXPECT_GE(box.right, p.left + w - 3);
        EXPECT_GE(box.bottom - box.top + 1, h / 2);
        EXPECT_FALSE(inGap);
        // Drawn in the font's colour.
        EXPECT_TRUE(ColorNear(brightest, 0xFFFF0000, 40)) << std::hex << brightest;
    }
    // Nothing anywhere else.
    int stray = 0;
    for (size_t i = 0; i < ink.size(); ++i) stray += (ink[i] && !claimed[i]) ? 1 : 0;
    EXPECT_EQ(stray, 0);
    End();
}

// Rows of `perLine` one-pixel glyphs; every pixel of the block is lit and none outside.
TEST_F(FontPixelTest, LongTextDrawsWholeWithoutOverrun) {
    struct Case {
        int glyphs, perLine;
    };
    for (const Case c : {Case{3000, 100}, Case{20000, 200}}) {
        SCOPED_TRACE(c.glyphs);
        const int lines = c.glyphs / c.perLine;
        std::wstring text;
        for (int line = 0; line < lines; ++line) {
            if (line > 0) text += L'\n';
            text.append(size_t(c.perLine), L'a');
        }
        KCFont font;
        MakePixelFont(font, unsigned(text.size()));
        if (HasFatalFailure()) return;
        font.color = 0xFF00FF00;

        Begin(0xFF000000);
        font.Print(10, 10, L"%s", text.c_str());
        ASSERT_EQ(font.quadCount, c.glyphs);
        const std::vector<bool> ink = Ink();
        int missing = 0, stray = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= 10 && x < 10 + c.perLine && y >= 10 && y < 10 + lines;
                const bool lit = ink[size_t(y) * kWidth + size_t(x)];
                missing += (inside && !lit) ? 1 : 0;
                stray += (!inside && lit) ? 1 : 0;
            }
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(stray, 0);
        End();
    }
}

TEST_F(FontPixelTest, TextBeyondCapacityLeavesTheScreenUntouched) {
    KCFont font;
    MakePixelFont(font, 10);
    if (HasFatalFailure()) return;
    Begin(0xFF000000);
    const int callsBefore = render().FrameStats().drawCalls;
    font.Print(10, 10, L"%s", L"aaaaaaaaaaa");
    font.Print(10, 20, L"");
    render().Flush();
    EXPECT_EQ(render().FrameStats().drawCalls, callsBefore);
    const std::vector<bool> ink = Ink();
    EXPECT_EQ(std::count(ink.begin(), ink.end(), true), 0);
    End();
}

// Plain text is drawn as written: a label's "100%" keeps its percent sign, and "%d%s"
// reads no arguments. It lands exactly where the same text formatted through "%s" does.
TEST_F(FontPixelTest, PlainTextIsDrawnLiterallyOnTheFormattedPath) {
    // One-pixel glyphs two pixels apart, so every character is one lit pixel of its own.
    ASSERT_TRUE(pixelDoc_.load_string(FontXml(SquareGlyphs(L"10%ds", 1, 2), {}, 1, 4, 4).c_str()));
    KCFont font;
    KSTextureRecord* white = MakeTexture(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    ASSERT_TRUE(font.Load(pixelDoc_, white, 8));
    font.color = 0xFF00FF00;

    struct Case {
        const wchar_t* text;
        int alignment;
        int pixels;  // lit pixels of the literal text
    } cases[] = {
        {L"100%", HS_UL, 4}, {L"%d%s", HS_UL, 4}, {L"%%", HS_MID, 2},
        {L"1%0\n%", HS_DR, 4}, {L"10%s10%d", HS_MID, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        font.alignment = c.alignment;
        Begin(0xFF000000);
        font.PrintText(100, 100, c.text);
        EXPECT_EQ(font.quadCount, c.pixels);
        EXPECT_EQ(std::wstring(font.text.data()), c.text);
        const std::vector<bool> literal = Ink();
        End();
        EXPECT_EQ(std::count(literal.begin(), literal.end(), true), c.pixels);

        Begin(0xFF000000);
        font.Print(100, 100, L"%s", c.text);
        const std::vector<bool> formatted = Ink();
        End();
        EXPECT_TRUE(literal == formatted);
    }

    // Through the formatter "100%" loses its sign; the literal path keeps it.
    Begin(0xFF000000);
    font.alignment = HS_UL;
    font.Print(10, 10, L"100%");
    EXPECT_EQ(font.quadCount, 3);
    font.PrintText(10, 20, L"100%");
    const std::vector<bool> ink = Ink();
    End();
    for (int x = 10; x < 20; ++x) {
        SCOPED_TRACE(x);
        const bool glyph = (x % 2) == 0;
        EXPECT_EQ(ink[size_t(10) * kWidth + size_t(x)], glyph && x < 16);
        EXPECT_EQ(ink[size_t(20) * kWidth + size_t(x)], glyph && x < 18);
    }

    // Beyond the reserved room: nothing drawn, as for formatted text.
    Begin(0xFF000000);
    font.PrintText(10, 10, L"100%100%1");
    EXPECT_EQ(font.quadCount, 0);
    const std::vector<bool> none = Ink();
    End();
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
    font.PrintText(10, 10, nullptr);
    EXPECT_EQ(font.quadCount, 0);
}

TEST_F(FontPixelTest, TextFollowsTheParentOfItsTransform) {
    KCFont font;
    MakePixelFont(font, 10);
    if (HasFatalFailure()) return;
    KS_TRANSFORM3 parent;
    parent.posX = 200;
    parent.posY = 100;
    parent.scaleX = parent.scaleY = 4;
    font.transform.parent = &parent;
    Begin(0xFF000000);
    font.Print(5, 5, L"aa");  // two pixels at (5, 5) in the parent: 8 x 4 at (220, 120)
    const std::vector<bool> ink = Ink();
    Box box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (ink[size_t(y) * kWidth + size_t(x)]) box.Add(x, y);
    EXPECT_EQ(box.left, 220);
    EXPECT_EQ(box.top, 120);
    EXPECT_EQ(box.right, 227);
    EXPECT_EQ(box.bottom, 123);
    End();
}

}  // namespace
}  // namespace KAV::test
