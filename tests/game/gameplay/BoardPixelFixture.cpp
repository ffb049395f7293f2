/*
 * Sets up what board drawing tests share: a resources folder, a font of plain bars, installed
 * gameplay services, and helpers that read the frame back. Each digit is a solid bar whose width
 * encodes its value, so DigitAt can recognise a number by measuring the box that Find returns
 * instead of comparing glyph shapes. SetUp fills the services record before installing it, and
 * TearDown removes the services before clearing the documents and the folder.
 */
#include "BoardPixelFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "support/FontXml.h"

namespace gameplay_test {

void BoardPixelTest::SetUp() {
    RenderFixture::SetUp();
    if (HasFatalFailure()) return;
    // The frame delta is global, so the value is kept for TearDown to put back after a test
    // changes it.
    savedDelta_ = KAV::gFrameDelta;
    folder = std::make_unique<KAV::test::ResourcesFolder>();
    // Digits side by side in a white atlas, each in its own cell.
    std::vector<KAV::test::GlyphSpec> glyphs;
    // Ten cells of 24 pixels take 240 of the atlas's 256; digit 9 starts at 216.
    for (int d = 0; d < 10; ++d)
        glyphs.push_back({unsigned(L'0' + d), d * 24, 0, DigitWidth(d), kDigitHeight, 0, 0, DigitWidth(d)});
    ASSERT_TRUE(fontDoc_.load_string(KAV::test::FontXml(glyphs, {}, kDigitHeight, 256, 8).c_str()));
    KAV::KSTextureRecord* white = MakeTexture(256, 8, std::vector<uint32_t>(256 * 8, kWhite));
    auto font = std::make_unique<KAV::KCFont>();
    ASSERT_TRUE(font->Load(fontDoc_, white, KAV::KCFontList::kFontCapacity));
    // The raw pointer stays good after the move, since only ownership passes to the map and the
    // font itself does not move.
    digits = font.get();
    fonts.fonts["digits"] = std::move(font);
    RegisterGameplayPayloads();
    record.bus = &bus;
    record.fonts = &fonts;
    services = std::make_unique<gcGameplayServicesScope>(record);
}

void BoardPixelTest::TearDown() {
    services.reset();
    docs_.clear();
    folder.reset();
    KAV::gFrameDelta = savedDelta_;
    RenderFixture::TearDown();
}

// Lets a test that changes the record after SetUp put the changes into force.
void BoardPixelTest::ApplyServices() { GameplayServices() = record; }

void BoardPixelTest::Png(const std::string& name, int w, int h, uint32_t argb) {
    ASSERT_TRUE(KAV::test::WritePng(folder->Path() + name, w, h, [argb](int, int) { return argb; }));
}

void BoardPixelTest::LoadMain() { ASSERT_EQ(KAV::gRepository->LoadMain(), 1); }

void BoardPixelTest::WriteText(const std::string& name, const std::string& text) { folder->Write(name, text); }

// The returned node points into its document, so docs_ keeps that document until TearDown. Holding
// them by pointer means a growing vector does not move them.
pugi::xml_node BoardPixelTest::Xml(const std::string& text) {
    docs_.push_back(std::make_unique<pugi::xml_document>());
    EXPECT_TRUE(docs_.back()->load_string(text.c_str())) << text;
    return docs_.back()->document_element();
}

// Gives the bounds and number of pixels whose red, green and blue each lie within the tolerance;
// alpha is ignored. Coordinates are those of the frame, and right and bottom lie one past the last
// match.
InkBox BoardPixelTest::Find(int x, int y, int w, int h, uint32_t argb, int tolerance) {
    InkBox box;
    if (w <= 0 || h <= 0) return box;
    const std::vector<uint32_t> pixels = Pixels(x, y, w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const uint32_t p = pixels[size_t(j) * size_t(w) + size_t(i)];
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((p >> shift) & 0xFF) - int((argb >> shift) & 0xFF)) <= tolerance;
            if (!near) continue;
            ++box.count;
            box.left = std::min(box.left, x + i);
            box.top = std::min(box.top, y + j);
            box.right = std::max(box.right, x + i + 1);
            box.bottom = std::max(box.bottom, y + j + 1);
        }
    }
    return box;
}

// Accepts only a solid, full-height bar centred on the point, and otherwise returns -1. The digit
// is (width - 2) / 2, so a bar 8 wide starting at x - 4 reads as 3, and an odd width is refused.
// The 16-pixel window has room for bars up to digit 7.
int BoardPixelTest::DigitAt(int x, int y, uint32_t argb) {
    const InkBox box = Find(x - 8, y - 5, 16, 10, argb);
    if (box.Empty() || box.Height() != kDigitHeight || box.count != box.Width() * box.Height()) return -1;
    // Centred on the point: the bar starts half its width to the left.
    if (box.left != x - box.Width() / 2 || box.top != y - kDigitHeight / 2) return -1;
    const int w = box.Width();
    return (w - 2) % 2 == 0 ? (w - 2) / 2 : -1;
}

}  // namespace gameplay_test
