/*
 * Loads settings XML into a gcBoardLayout and checks the resulting geometry, the accepted number
 * formats, the coordinate limits and the error texts, then checks how gameplay resources are found
 * by key. Tests start from a Settings value that loads, change a few strings, and pass it through
 * SettingsXml and Load. The layout is a fixture member, so several loads within one test hit the
 * same object; that is how the tests see what a second or failed load keeps. The resource tests
 * turn a fatal load error into an exception so that it can be caught.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <stdexcept>
#include <string>

#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/GameplayResource.h"
#include "game/gameplay/GameplayServices.h"
#include "support/ResourcesFolder.h"

namespace {

const char* const kSprites =
    "<block TEXTURE='block.png'/><selection_yes TEXTURE='yes.png'/><selection_no TEXTURE='no.png'/>";

// The defaults describe a board that loads. The values are strings rather than numbers so that a
// test can also write malformed text such as "30px 30".
struct Settings {
    std::string elSize = "30 30";
    std::string grid = "10 10";
    std::string block = "5 5";
    std::string shift = "-2 -2";
    std::string position = "512 384";
    std::string bonuses = "3";
};

// Values go into single-quoted attributes without escaping, so they must not contain a quote, '<'
// or '&'. Passing other children replaces the three sprite elements, which is how a test leaves
// one out.
std::string SettingsXml(const Settings& s, const std::string& children = kSprites) {
    return "<settings elSize='" + s.elSize + "' grid='" + s.grid + "' block='" + s.block + "' shiftBlock='" +
           s.shift + "' position='" + s.position + "' bonuses='" + s.bonuses + "'>" + children + "</settings>";
}

class BoardLayoutTest : public ::testing::Test {
protected:
    // Returns the layout's own verdict, while text that is not well-formed XML is reported as a
    // test failure of its own. The layout is not reset between calls.
    bool Load(const std::string& xml) {
        doc_.reset();
        EXPECT_TRUE(doc_.load_string(xml.c_str())) << xml;
        return layout.Load(doc_.document_element());
    }

    gcBoardLayout layout;
    // A pugixml node is only a handle into its document, so the document is kept here rather than
    // inside Load.
    pugi::xml_document doc_;
};

// The expected sizes follow one sum: blocks * cells per block * cell size - (blocks + 1) * shift,
// with the block count rounded up. For grid 12 8, block 4 3, cells 10 12 and shift 3 -1 there are
// 3 blocks each way, so the width is 3*4*10 - 4*3 = 108 and the height 3*3*12 + 4 = 112. A
// negative shift therefore makes the board larger.
TEST_F(BoardLayoutTest, GeometryFollowsGridBlocksCellsAndShift) {
    struct Case {
        const char *grid, *block, *elSize, *shift;
        int bx, by, w, h;
        int blockColumns, blockRows;
    };
    const Case cases[] = {
        // Two full blocks each way; three -2 shifts add 6 pixels.
        {"10 10", "5 5", "30 30", "-2 -2", 2, 2, 306, 306, 5, 5},
        // A partial last block makes the board as wide as a full one.
        {"7 10", "5 5", "30 30", "-2 -2", 2, 2, 306, 306, 5, 5},
        // Block 0 is one block over the whole grid.
        {"7 3", "0 0", "20 25", "1 2", 1, 1, 138, 71, 7, 3},
        {"15 10", "5 5", "20 20", "0 0", 3, 2, 300, 200, 5, 5},
        {"12 8", "4 3", "10 12", "3 -1", 3, 3, 108, 112, 4, 3},
        {"100 1", "10 0", "8 8", "0 0", 10, 1, 800, 8, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " / " + c.block + " / " + c.elSize + " / " + c.shift);
        Settings s;
        s.grid = c.grid;
        s.block = c.block;
        s.elSize = c.elSize;
        s.shift = c.shift;
        ASSERT_TRUE(Load(SettingsXml(s))) << layout.loadError;
        EXPECT_EQ(layout.blocksAcross, c.bx);
        EXPECT_EQ(layout.blocksDown, c.by);
        EXPECT_EQ(layout.width, c.w);
        EXPECT_EQ(layout.height, c.h);
        EXPECT_EQ(layout.blockColumns, c.blockColumns);
        EXPECT_EQ(layout.blockRows, c.blockRows);
        // Centred on the position; the origin one shift back from the corner.
        EXPECT_FLOAT_EQ(layout.left, 512.0f - c.w * 0.5f);
        EXPECT_FLOAT_EQ(layout.top, 384.0f - c.h * 0.5f);
        EXPECT_FLOAT_EQ(layout.originX, layout.left - float(layout.shiftX));
        EXPECT_FLOAT_EQ(layout.originY, layout.top - float(layout.shiftY));
        EXPECT_TRUE(layout.loadError.empty());
    }
}

// Where a float holds every coordinate to an eighth of a pixel: a board may reach
// 1048576 px from 0 on every side, and not a pixel beyond, with its block shifts counted.
TEST_F(BoardLayoutTest, ABoardReachesToTheExactRangeOfAFloatAndNoFurther) {
    // The limit applies to the edges, not to the position. A 2-pixel board at 1048575 has its
    // right edge exactly on 1048576 and loads; one pixel further it fails. In the int32 case the
    // width is 100*21474789 + 101*47 = 2147483647, so the size itself fits and the range check has
    // to refuse it.
    struct Case {
        const char *grid, *elSize, *shift, *position;
        bool loads;
    } cases[] = {
        {"64 1", "32768 8", "0 0", "0 0", true},  // 2097152 wide: edges at -+1048576
        {"64 1", "32768 8", "0 0", "1 0", false},
        {"64 1", "32768 8", "0 0", "-1 0", false},
        {"1 64", "8 32768", "0 0", "0 1", false},
        {"1 1", "2 2", "0 0", "1048575 -1048575", true},
        {"1 1", "2 2", "0 0", "1048576 0", false},
        {"1 1", "2 2", "0 0", "0 -1048576", false},
        {"1 1", "2 2", "0 0", "1e30 0", false},
        {"100 1", "21474789 8", "-47 -1", "512 384", false},  // as wide as an int32 holds
        {"2 1", "2 2", "1048570 0", "0 0", false},  // the shifts throw the first cell far out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " / " + c.elSize + " / " + c.shift + " / " + c.position);
        Settings s;
        s.grid = c.grid;
        // One cell per block makes the number of shifts as large as the grid allows: 100 columns
        // count 101 of them.
        s.block = "1 1";
        s.elSize = c.elSize;
        s.shift = c.shift;
        s.position = c.position;
        EXPECT_EQ(Load(SettingsXml(s)), c.loads) << layout.loadError;
        if (!c.loads) {
            // The reason has to give both the limit and the position as written, quotes included.
            EXPECT_NE(layout.loadError.find("beyond 1048576 pixels"), std::string::npos) << layout.loadError;
            EXPECT_NE(layout.loadError.find(std::string("\"") + c.position + "\""), std::string::npos) << layout.loadError;
        }
    }
}

// Half of 306 is 153, so the corner is at 512 - 153 = 359 and 384 - 153 = 231. Taking away the
// shift of -2 moves the origin inward to 361 and 233.
TEST_F(BoardLayoutTest, TenByTenBoardHasItsOriginTwoPixelsInsideTheCorner) {
    ASSERT_TRUE(Load(SettingsXml(Settings{})));
    EXPECT_FLOAT_EQ(layout.left, 359.0f);
    EXPECT_FLOAT_EQ(layout.top, 231.0f);
    EXPECT_FLOAT_EQ(layout.originX, 361.0f);
    EXPECT_FLOAT_EQ(layout.originY, 233.0f);
    EXPECT_EQ(layout.cellWidth, 30);
    EXPECT_EQ(layout.columns, 10);
    EXPECT_EQ(layout.bonuses, 3u);
    EXPECT_EQ(layout.block.textureName, "block.png");
    EXPECT_EQ(layout.selection_yes.textureName, "yes.png");
    EXPECT_EQ(layout.selection_no.textureName, "no.png");
}

// The board is 33 by 9, so its halves are 16.5 and 4.5. Integer division or rounding to whole
// pixels would show here.
TEST_F(BoardLayoutTest, FractionalPositionAndOddBoardKeepTheHalves) {
    Settings s;
    s.grid = "3 1";
    s.block = "3 1";
    s.elSize = "11 9";
    s.shift = "0 0";
    s.position = "100.5 40.25";
    ASSERT_TRUE(Load(SettingsXml(s)));
    EXPECT_FLOAT_EQ(layout.left, 100.5f - 16.5f);
    EXPECT_FLOAT_EQ(layout.top, 40.25f - 4.5f);
}

TEST_F(BoardLayoutTest, ASecondLoadOverwritesTheLevelAndKeepsTheCacheEffectsAndFont) {
    layout.GetAnimation("square").fps = 12.0f;
    layout.effects.Set("speed", 3);
    layout.selectionFont.fontName = "small";
    ASSERT_TRUE(Load(SettingsXml(Settings{})));
    Settings next;
    next.grid = "4 6";
    next.block = "2 3";
    next.bonuses = "0";
    ASSERT_TRUE(Load(SettingsXml(next, "<block TEXTURE='b2.png'/><selection_yes/><selection_no/>")));
    EXPECT_EQ(layout.columns, 4);
    EXPECT_EQ(layout.rows, 6);
    EXPECT_EQ(layout.bonuses, 0u);
    EXPECT_EQ(layout.block.textureName, "b2.png");
    EXPECT_EQ(layout.selection_yes.textureName, "");
    EXPECT_EQ(layout.animations.count("square"), 1u);
    EXPECT_FLOAT_EQ(layout.GetAnimation("square").fps, 12.0f);
    EXPECT_TRUE(layout.effects.Has("speed"));
    EXPECT_EQ(layout.selectionFont.fontName, "small");
}

// Covers plus signs, surplus spaces around and between the pieces, an exponent, a number starting
// with its decimal point, and leading zeros.
TEST_F(BoardLayoutTest, NumbersReadInEveryWrittenForm) {
    Settings s;
    s.grid = " +10  10 ";
    s.shift = "-2 +0";
    s.position = "1.5e2 -.5";
    s.bonuses = " 007 ";
    ASSERT_TRUE(Load(SettingsXml(s))) << layout.loadError;
    EXPECT_EQ(layout.columns, 10);
    EXPECT_EQ(layout.shiftX, -2);
    EXPECT_EQ(layout.shiftY, 0);
    EXPECT_EQ(layout.positionX, 150.0f);
    EXPECT_EQ(layout.positionY, -0.5f);
    EXPECT_EQ(layout.bonuses, 7u);
}

// Each failed load must return false, give a reason containing the expected text, and leave the
// earlier grid and block counts in place.
TEST_F(BoardLayoutTest, BadSettingsFailNamingTheItemAndLeaveTheLayoutAlone) {
    struct Case {
        std::string xml;
        std::string reason;  // part of the reason
    };
    // Applies one change to settings that otherwise load, so the item changed is the cause of the
    // failure.
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return SettingsXml(s);
    };
    const Case cases[] = {
        {"<settings grid='10 10' block='5 5' shiftBlock='0 0' position='1 1' bonuses='0'>" + std::string(kSprites) +
             "</settings>",
         "\"elSize\" is missing"},
        {"<settings elSize='30 30' grid='10 10' block='5 5' shiftBlock='0 0' position='1 1'>" +
             std::string(kSprites) + "</settings>",
         "\"bonuses\" is missing"},
        {with([](Settings& s) { s.grid = "10"; }), "\"grid\" holds \"10\""},
        {with([](Settings& s) { s.shift = "-2"; }), "\"shiftBlock\" holds \"-2\""},
        {with([](Settings& s) { s.position = "512"; }), "\"position\" holds \"512\""},
        {with([](Settings& s) { s.elSize = "a b"; }), "\"elSize\" holds \"a b\""},
        {with([](Settings& s) { s.bonuses = "many"; }), "\"bonuses\" holds \"many\""},
        // A number must be the whole piece, and a pair exactly two pieces.
        {with([](Settings& s) { s.grid = "31 3/"; }), "\"grid\" holds \"31 3/\", not two integers"},
        {with([](Settings& s) { s.grid = "4 6 8"; }), "\"grid\" holds \"4 6 8\", not two integers"},
        {with([](Settings& s) { s.elSize = "30px 30"; }), "\"elSize\" holds \"30px 30\""},
        {with([](Settings& s) { s.block = "5 5.5"; }), "\"block\" holds \"5 5.5\""},
        {with([](Settings& s) { s.shift = "- -2"; }), "\"shiftBlock\" holds \"- -2\""},
        {with([](Settings& s) { s.position = "512 384y"; }), "\"position\" holds \"512 384y\", not two numbers"},
        {with([](Settings& s) { s.position = "1e 2"; }), "\"position\" holds \"1e 2\""},
        {with([](Settings& s) { s.position = ". 2"; }), "\"position\" holds \". 2\""},
        {with([](Settings& s) { s.bonuses = "3a"; }), "\"bonuses\" holds \"3a\", not an unsigned number"},
        {with([](Settings& s) { s.bonuses = "-1"; }), "\"bonuses\" holds \"-1\""},
        {with([](Settings& s) { s.bonuses = "3 4"; }), "\"bonuses\" holds \"3 4\""},
        // Sizes that would overflow the board's width or height.
        {with([](Settings& s) {
             s.grid = "100 100";
             s.elSize = "2000000000 30";
         }),
         "\"elSize\" holds \"2000000000 30\" and \"shiftBlock\" holds \"-2 -2\", a board too large"},
        {with([](Settings& s) { s.shift = "0 -2147483648"; }), "a board too large"},
        {with([](Settings& s) { s.elSize = "30 99999999999"; }), "a board too large"},
        {with([](Settings& s) {
             // One step past the widest size an int32 holds: 100*21474789 + 101*48 = 2147483748,
             // above 2147483647. With a shift of -47 the width fits exactly.
             s.grid = "100 100";
             s.block = "1 1";
             s.elSize = "21474789 30";
             s.shift = "-48 0";
         }),
         "a board too large"},
        {with([](Settings& s) { s.grid = "0 10"; }), "\"grid\" holds \"0 10\", outside 1..100"},
        {with([](Settings& s) { s.grid = "10 -3"; }), "\"grid\" holds \"10 -3\""},
        {with([](Settings& s) { s.grid = "101 5"; }), "\"grid\" holds \"101 5\""},
        {with([](Settings& s) { s.grid = "5 101"; }), "outside 1..100"},
        {with([](Settings& s) { s.elSize = "0 30"; }), "\"elSize\" holds \"0 30\""},
        {with([](Settings& s) { s.block = "5 -1"; }), "\"block\" holds \"5 -1\", a negative block"},
        {SettingsXml(Settings{}, "<block/><selection_yes/>"), "\"selection_no\" sprite is missing"},
        {SettingsXml(Settings{}, "<selection_yes/><selection_no/>"), "\"block\" sprite is missing"},
        {"<other/>", "settings"},
    };
    // A 4 by 6 grid differs from the default 10 by 10 that the failing cases carry, so a load that
    // stored its grid before finding the fault would be noticed. Blocks of 2 by 3 give the 2 and 2
    // checked in the loop.
    Settings first;
    first.grid = "4 6";
    first.block = "2 3";
    ASSERT_TRUE(Load(SettingsXml(first)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_FALSE(Load(c.xml));
        // Looks for a part of the text only, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(layout.loadError.find(c.reason), std::string::npos) << layout.loadError;
        EXPECT_EQ(layout.columns, 4);
        EXPECT_EQ(layout.rows, 6);
        EXPECT_EQ(layout.blocksAcross, 2);
        EXPECT_EQ(layout.blocksDown, 2);
    }
    // A default-constructed node is empty, unlike the "other" element above, which exists under
    // the wrong name. Both must fail by returning false.
    pugi::xml_node none;
    EXPECT_FALSE(layout.Load(none));
    EXPECT_NE(layout.loadError.find("\"settings\" element is missing"), std::string::npos);
}

// ----------------------------------------------------------------------------
// Gameplay resources by key

class GameplayResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Throwing leaves the loading call at the point of the error and carries the reported name
        // to the test as the exception's text.
        KAV::SetFatalLoadErrorHandler([](const std::string& name) { throw std::runtime_error(name); });
    }
    // The handler is global, so it is removed here and does not reach later tests.
    void TearDown() override { KAV::SetFatalLoadErrorHandler(nullptr); }

    KAV::test::ResourcesFolder folder_;
};

TEST_F(GameplayResourceTest, KeyFindsItsNamedDocumentWithOneReference) {
    folder_.Write("ambient.xml", "<ambient><border/></ambient>");
    ASSERT_EQ(KAV::gRepository->LoadMain(), 1);
    gcGameplayServices services;
    // The map leads from key to document name; the code under test asks by key only.
    services.resources["ambient"] = "ambient.xml";
    gcGameplayServicesScope scope(services);
    pugi::xml_document* document = AcquireGameplayResource("ambient");
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->document_element().child("border"));
    // The single release answers the single acquire, and its true result is what the test takes as
    // proof that no further reference was held.
    EXPECT_TRUE(KAV::ReleaseXml(document));
}

TEST_F(GameplayResourceTest, MissingNameOrDocumentIsFatalNamingTheKey) {
    folder_.Write("plain.txt", "not xml <");
    ASSERT_EQ(KAV::gRepository->LoadMain(), 1);
    struct Case {
        const char* key;
        const char* name;  // null: no entry
    };
    // Three ways to fail: no entry for the key, an entry naming a document that does not exist,
    // and a file that is there but is not XML.
    const Case cases[] = {{"ambient", nullptr}, {"numbers", "absent.xml"}, {"effects", "plain.txt"}};
    for (const Case& c : cases) {
        gcGameplayServices services;
        if (c.name != nullptr) services.resources[c.key] = c.name;
        gcGameplayServicesScope scope(services);
        try {
            AcquireGameplayResource(c.key);
            // Reached only when the acquire returns. The failure is recorded without throwing, so
            // the loop goes on to the remaining keys.
            ADD_FAILURE() << c.key << " did not stop";
        } catch (const std::runtime_error& stop) {
            // The reported name is built from the key, as in "gameplay.numbers", and not from the
            // document name such as absent.xml.
            EXPECT_EQ(std::string(stop.what()), std::string("gameplay.") + c.key);
        }
    }
}

}  // namespace
