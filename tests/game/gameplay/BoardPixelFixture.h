#pragma once
// Gameplay drawing read back from a real frame: a render fixture with a resources folder
// of solid-colour pictures, a real bus and a font list in the services record, and a
// font whose digits are solid white bars of width 2 + 2 x digit and height 4, so that
// the ink's width says which digit stands where and its colour how it was printed.
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/MessageBus.h"
#include "engine/render/FontList.h"
#include "game/gameplay/GameplayServices.h"
#include "support/Colors.h"
#include "support/RenderFixture.h"
#include "support/ResourcesFolder.h"

namespace gameplay_test {

using KAV::test::kBlack;
using KAV::test::kRed;
using KAV::test::kGreen;
using KAV::test::kBlue;
using KAV::test::kYellow;
using KAV::test::kMagenta;
using KAV::test::kCyan;
using KAV::test::kWhite;

// Pixels of one colour inside a screen rectangle: their bounding box.
struct InkBox {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right, bottom exclusive
    int count = 0;
    bool Empty() const { return count == 0; }
    int Width() const { return Empty() ? 0 : right - left; }
    int Height() const { return Empty() ? 0 : bottom - top; }
};

class BoardPixelTest : public KAV::test::RenderFixture {
protected:
    static constexpr int kDigitHeight = 4;
    static int DigitWidth(int digit) { return 2 + 2 * digit; }

    void SetUp() override;
    void TearDown() override;

    // A solid picture in the resources folder (call LoadMain after the last one).
    void Png(const std::string& name, int w, int h, uint32_t argb);
    void LoadMain();
    // A file of that text in the resources folder.
    void WriteText(const std::string& name, const std::string& text);
    // The root element of the text, kept alive by the fixture.
    pugi::xml_node Xml(const std::string& text);

    // The box of the pixels within `tolerance` of the colour in [x, x + w) x [y, y + h).
    InkBox Find(int x, int y, int w, int h, uint32_t argb, int tolerance = 8);
    // The digit (0..7) whose bar is centred on (x, y) within 8 pixels each side, -1 when
    // there is none or the ink is no centred bar.
    int DigitAt(int x, int y, uint32_t argb);

    KAV::KCMessageBus bus;
    KAV::KCFontList fonts;
    KAV::KCFont* digits = nullptr;  // listed as "digits"
    std::unique_ptr<KAV::test::ResourcesFolder> folder;
    std::unique_ptr<gcGameplayServicesScope> services;
    gcGameplayServices record;  // what the scope set; tests may add resource names and set it again

    // Sets the record again after a test changed it.
    void ApplyServices();

private:
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
    pugi::xml_document fontDoc_;
    float savedDelta_ = 0.0f;
};

}  // namespace gameplay_test
