// The font list over a real repository folder, and font styles read from XML.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <stdexcept>
#include <string>

#include "engine/render/FontList.h"
#include "engine/render/FontStyle.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/FatalLoadError.h"
#include "support/FontXml.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

// Carries a fatal load error out of LoadXml as an exception, so that a test can expect it and go
// on.
struct LoadStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives each test two font descriptions, told apart by their face names, and one white atlas, and
// turns fatal load errors into LoadStopped while noting the resource at fault.
class FontListTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        // A failed assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        SetFatalLoadErrorHandler([this](const std::string& name) {
            stoppedOn_ = name;
            throw LoadStopped(name);
        });
        folder_->Write("a.xml", FontXml(SquareGlyphs(L"a", 4, 10), {}, 20, 16, 16, "Face A"));
        folder_->Write("b.xml", FontXml(SquareGlyphs(L"b", 4, 10), {}, 30, 16, 16, "Face B"));
        ASSERT_TRUE(WritePng(folder_->Path() + "a.png", 16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be removed before the fixture is gone.
        SetFatalLoadErrorHandler(nullptr);
        SpriteFixture::TearDown();
    }

    // Writes the fonts file with these entries and opens the folder.
    void FontsFile(const std::string& entries) {
        // The file is written before the folder is opened. Tests that need further files likewise
        // write them before calling this.
        folder_->Write("fonts.xml", "<fonts>" + entries + "</fonts>");
        ASSERT_EQ(gRepository->LoadMain(), 1);
    }

    std::string stoppedOn_;
};

TEST_F(FontListTest, LoadsEveryListedFontWithItsAtlas) {
    FontsFile("<font name='one' texture='a.png' xml='a.xml'/><font name='two' texture='a.png' xml='b.xml'/>");
    KCFontList list;
    ASSERT_TRUE(list.LoadXml("fonts.xml"));
    ASSERT_EQ(list.fonts.size(), 2u);
    KCFont* one = list.Find("one");
    KCFont* two = list.Find("two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->face, "Face A");
    EXPECT_EQ(two->face, "Face B");
    EXPECT_EQ(one->loaded, 1);
    EXPECT_EQ(one->Capacity(), KCFontList::kFontCapacity);
    ASSERT_NE(one->texture, DefaultTexture());
    // Both entries name the same atlas, so the fonts share one texture record and each holds a
    // reference to it.
    EXPECT_EQ(one->texture, two->texture);
    EXPECT_EQ(one->texture->width, 16);
    EXPECT_EQ(list.Find("three"), nullptr);

    // One reference per font on the atlas; none kept on the descriptions or the list.
    EXPECT_EQ(Refs("a.png"), 2);
    EXPECT_EQ(Refs("a.xml"), 0);
    EXPECT_EQ(Refs("b.xml"), 0);
    EXPECT_EQ(Refs("fonts.xml"), 0);

    // Remembered because releasing unloads the atlas but leaves the fonts in the list, still
    // pointing at its record.
    KSTextureRecord* atlas = one->texture;
    EXPECT_GE(list.ReleaseTextures(), 4);  // the atlas, both descriptions, the fonts file
    EXPECT_EQ(Refs("a.png"), 0);
    EXPECT_EQ(Resource("a.png")->loaded, 0);
    EXPECT_EQ(Resource("a.xml")->loaded, 0);
    EXPECT_EQ(one->texture, atlas);  // the fonts keep their pointers
}

TEST_F(FontListTest, ReleasingTwiceLeavesOtherHoldersTheirReference) {
    FontsFile("<font name='one' texture='a.png' xml='a.xml'/><font name='two' texture='a.png' xml='b.xml'/>");
    KCFontList list;
    ASSERT_TRUE(list.LoadXml("fonts.xml"));
    G_SPRITE sprite("a.png");  // shares the atlas
    sprite.AcquireTexture();
    ASSERT_EQ(sprite.texture, list.Find("one")->texture);
    // Two fonts and the sprite.
    ASSERT_EQ(Refs("a.png"), 3);

    list.ReleaseTextures();
    EXPECT_EQ(Refs("a.png"), 1);
    // The list has already given back its two references. Dropping them again would take away the
    // one the sprite still relies on and unload a texture in use.
    list.ReleaseTextures();
    EXPECT_EQ(Refs("a.png"), 1);
    EXPECT_EQ(Resource("a.png")->loaded, 1);  // still drawn by the sprite
    sprite.ReleaseTexture();
    EXPECT_EQ(Refs("a.png"), 0);
}

TEST_F(FontListTest, SkipsRepeatedNamesAndIncompleteEntries) {
    FontsFile(
        "<font name='one' texture='a.png' xml='a.xml'/>"
        "<font name='one' texture='a.png' xml='b.xml'/>"
        "<font name='one' texture='a.png' xml='missing.xml'/>"  // skipped before it is read
        "<font texture='a.png' xml='b.xml'/>"
        "<font name='no_texture' xml='b.xml'/>"
        "<font name='no_xml' texture='a.png'/>"
        "<font name='' texture='a.png' xml='b.xml'/>"
        "<font name='last' texture='a.png' xml='b.xml'/>");
    KCFontList list;
    // Reading missing.xml would throw LoadStopped here, so success shows that a repeated name is
    // dropped before its description is opened.
    ASSERT_TRUE(list.LoadXml("fonts.xml"));
    EXPECT_EQ(stoppedOn_, "");
    ASSERT_EQ(list.fonts.size(), 2u);
    ASSERT_NE(list.Find("one"), nullptr);
    // The first entry of a name wins; the second would have given Face B.
    EXPECT_EQ(list.Find("one")->face, "Face A");
    EXPECT_NE(list.Find("last"), nullptr);
    // One reference for each of the two fonts kept: the skipped entries leave none behind, though
    // most of them name the atlas.
    EXPECT_EQ(Refs("a.png"), 2);
}

TEST_F(FontListTest, MissingAtlasGivesTheDefaultTexture) {
    // Two ways to lack an atlas: a file that does not exist, and one that exists but holds XML.
    // Neither stops the load.
    FontsFile("<font name='one' texture='nothing.png' xml='a.xml'/><font name='two' texture='b.xml' xml='b.xml'/>");
    KCFontList list;
    ASSERT_TRUE(list.LoadXml("fonts.xml"));
    ASSERT_EQ(list.fonts.size(), 2u);
    EXPECT_EQ(list.Find("one")->texture, DefaultTexture());
    EXPECT_EQ(list.Find("one")->loaded, 1);
    // Not an image: the default texture too, and no reference held on it.
    EXPECT_EQ(list.Find("two")->texture, DefaultTexture());
    EXPECT_EQ(Refs("b.xml"), 0);
    // Neither font holds a counted reference to what it named, so releasing must not push the
    // count below zero.
    list.ReleaseTextures();
    EXPECT_EQ(Refs("b.xml"), 0);
}

TEST_F(FontListTest, UnreadableFontDescriptionStopsWithTheLoadError) {
    folder_->Write("broken.xml", "<font><info face='x'><common/></font>");
    // The first entry is good in both rounds, so the error comes up partway through the list.
    // Unlike a missing atlas, a missing or malformed description has no fallback.
    for (const char* name : {"missing.xml", "broken.xml"}) {
        SCOPED_TRACE(name);
        stoppedOn_.clear();
        // Each round starts with a new repository, so nothing the interrupted load left behind
        // reaches the next one.
        delete gRepository;
        gRepository = new KCRepository();
        FontsFile("<font name='one' texture='a.png' xml='a.xml'/><font name='two' texture='a.png' xml='" +
                  std::string(name) + "'/>");
        KCFontList list;
        EXPECT_THROW(list.LoadXml("fonts.xml"), LoadStopped);
        EXPECT_EQ(stoppedOn_, name);
    }
}

TEST_F(FontListTest, FontsFileThatCannotBeReadLoadsNothing) {
    folder_->Write("broken.xml", "<fonts><font name='one' texture='a.png' xml='a.xml'/>");
    folder_->Write("other.xml", "<list><font name='one' texture='a.png' xml='a.xml'/></list>");
    FontsFile("");
    // In turn: no such file, a document that is not well formed, a well-formed one with the wrong
    // root, and a file that is not XML.
    for (const char* name : {"absent.xml", "broken.xml", "other.xml", "a.png"}) {
        SCOPED_TRACE(name);
        KCFontList list;
        EXPECT_FALSE(list.LoadXml(name));
        EXPECT_TRUE(list.fonts.empty());
    }
    KCFontList empty;
    // A valid file with no entries counts as success, so an empty list alone does not tell a
    // caller that loading failed.
    EXPECT_TRUE(empty.LoadXml("fonts.xml"));
    EXPECT_TRUE(empty.fonts.empty());
    EXPECT_EQ(Refs("fonts.xml"), 0);
}

TEST_F(FontListTest, FontStyleFindsItsFontByName) {
    FontsFile("<font name='one' texture='a.png' xml='a.xml'/>");
    KCFontList list;
    ASSERT_TRUE(list.LoadXml("fonts.xml"));
    auto element = [this](const std::string& attributes) { return Xml("<label " + attributes + "/>"); };

    KCFontStyle style;
    EXPECT_TRUE(style.ReadXml(element("fntName='one' fntColor='FF102030' fntHotSpot='HS_DR'"), &list));
    EXPECT_EQ(style.font, list.Find("one"));
    EXPECT_EQ(style.fontName, "one");
    EXPECT_EQ(style.color, 0xFF102030u);
    EXPECT_EQ(style.hotSpot, HS_DR);

    // Colour and alignment stay when absent; an unknown alignment name is the middle.
    EXPECT_TRUE(style.ReadXml(element("fntName='one'"), &list));
    EXPECT_EQ(style.color, 0xFF102030u);
    EXPECT_EQ(style.hotSpot, HS_DR);
    // Alignment names are case-sensitive, so 'hs_dr' is unknown and falls to the middle. The
    // colour is hexadecimal with alpha first, with or without the 0x prefix.
    EXPECT_TRUE(style.ReadXml(element("fntName='one' fntHotSpot='hs_dr' fntColor='0x80FFFFFF'"), &list));
    EXPECT_EQ(style.hotSpot, HS_MID);
    EXPECT_EQ(style.color, 0x80FFFFFFu);

    // An unknown name clears the earlier font instead of keeping it, yet the requested name is
    // stored.
    EXPECT_FALSE(style.ReadXml(element("fntName='two'"), &list));
    EXPECT_EQ(style.font, nullptr);
    EXPECT_EQ(style.fontName, "two");

    KCFontStyle untouched;
    // Without a font name, an element or a list, the style is left whole: even the colour given
    // here is not taken over.
    EXPECT_FALSE(untouched.ReadXml(element("fntColor='FF000000'"), &list));
    EXPECT_FALSE(untouched.ReadXml(pugi::xml_node(), &list));
    EXPECT_FALSE(untouched.ReadXml(element("fntName='one'"), nullptr));
    EXPECT_EQ(untouched.font, nullptr);
    EXPECT_EQ(untouched.fontName, "");
    EXPECT_EQ(untouched.color, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace KAV::test
