// One profile: its "player" element read and written, copies, and the binary form.
#include "engine/data/BinaryStream.h"
#include "engine/data/Player.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace KAV {
namespace {

// Uses EXPECT because ASSERT needs a function returning void. The document is gone when the
// profile is returned, so the profile must own whatever it read.
KCPlayer Load(const std::string& xml) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
    KCPlayer player;
    player.LoadXml(document.document_element());
    return player;
}

// Leaves out the XML declaration and indents with tabs, so that the expected texts hold the
// element alone.
std::string Saved(const KCPlayer& player) {
    pugi::xml_document document;
    player.SaveXml(document.append_child("player"));
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default | pugi::format_no_declaration);
    return out.str();
}

// These are the values of a new profile, not those of absent attributes: a bare "player" element
// reads as volume 0 and cursor off, as the next test shows.
TEST(PlayerTest, DefaultsAreHalfVolumeCursorOnAndNothingStored) {
    const KCPlayer player;
    EXPECT_EQ(player.name, L"");
    EXPECT_FLOAT_EQ(player.soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(player.musicVolume, 0.5f);
    EXPECT_FALSE(player.passedTutorial);
    EXPECT_TRUE(player.gameCursor);
    EXPECT_TRUE(player.items.empty());
    EXPECT_EQ(player.GetItemCount("life"), 0);
    // A name that isn't stored gives null here, while an unknown item simply counts 0. Callers
    // have to check the pointer.
    EXPECT_EQ(player.FindPackProgress("pack1"), nullptr);
}

struct AttributeCase {
    const char* what;
    const char* xml;
    float sound;
    float music;
    bool tutorial;
    bool cursor;
};

TEST(PlayerTest, AttributesReadWithTheirAbsentValuesAndVolumesClamped) {
    // Volumes are brought into 0 to 1, so 50 from the 0-100 scale becomes 1, not 0.5. Text without
    // a leading number gives 0, and so does "nan"; "0,75" stops at the comma and is 0 too. The
    // switches go by the start of the text: "true", "yes", "Y" and "1" are on, "no", "false" and
    // "0" are off.
    const AttributeCase cases[] = {
        {"nothing", "<player/>", 0.0f, 0.0f, false, false},
        {"plain", R"(<player sound_volume="0.25" music_volume="1" passed_tutorial="true" game_cursor="true"/>)",
         0.25f, 1.0f, true, true},
        {"yes and no", R"(<player passed_tutorial="yes" game_cursor="no"/>)", 0.0f, 0.0f, true, false},
        {"first letters", R"(<player passed_tutorial="Y" game_cursor="1"/>)", 0.0f, 0.0f, true, true},
        {"false words", R"(<player passed_tutorial="false" game_cursor="0"/>)", 0.0f, 0.0f, false, false},
        {"old 0-100 scale", R"(<player sound_volume="50" music_volume="100"/>)", 1.0f, 1.0f, false, false},
        {"negative", R"(<player sound_volume="-0.5" music_volume="-7"/>)", 0.0f, 0.0f, false, false},
        {"no number", R"(<player sound_volume="loud" music_volume="nan"/>)", 0.0f, 0.0f, false, false},
        {"comma decimals", R"(<player sound_volume="0,75"/>)", 0.0f, 0.0f, false, false},
        {"huge", R"(<player sound_volume="1e300"/>)", 1.0f, 0.0f, false, false},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KCPlayer player = Load(c.xml);
        EXPECT_FLOAT_EQ(player.soundVolume, c.sound);
        EXPECT_FLOAT_EQ(player.musicVolume, c.music);
        EXPECT_EQ(player.passedTutorial, c.tutorial);
        EXPECT_EQ(player.gameCursor, c.cursor);
    }
}

TEST(PlayerTest, NameReadsFromUtf8ExactlyAndBack) {
    // Five Cyrillic letters of two bytes each, then three characters that XML has to escape. The
    // name must hold the decoded characters, and GetNameUtf8 must give back the same bytes without
    // the escapes.
    const KCPlayer player = Load("<player name=\"\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA &lt;&amp;&quot;\"/>");
    EXPECT_EQ(player.name, L"\u0418\u0433\u0440\u043E\u043A <&\"");
    EXPECT_EQ(player.GetNameUtf8(), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xBA <&\"");
}

struct ItemsCase {
    const char* what;
    const char* items;  // inside "playeritems"
    // The whole map is compared, so an entry too many fails a case just as a missing one does.
    std::map<std::string, int> expected;
};

TEST(PlayerTest, ItemCountsReadFromTheFirstItemOnAndNeverNegative) {
    // Reading starts at the first "item" and then takes the sibling elements whatever they are
    // called: "other" is skipped before it but counted after it. A repeated name takes the later
    // count, 7 rather than 5. A count is read up to the first character that isn't a digit, so "6
    // lives" is 6; an absent or negative one is 0.
    const ItemsCase cases[] = {
        {"none", "", {}},
        {"plain", R"(<item name="life" count="5"/><item name="error" count="3"/>)", {{"life", 5}, {"error", 3}}},
        {"absent count", R"(<item name="life"/>)", {{"life", 0}}},
        {"negative count", R"(<item name="life" count="-4"/>)", {{"life", 0}}},
        {"later replaces", R"(<item name="life" count="5"/><item name="life" count="7"/>)", {{"life", 7}}},
        {"before the first item", R"(<other name="x" count="1"/><item name="life" count="2"/>)", {{"life", 2}}},
        {"any sibling after it", R"(<item name="life" count="2"/><other name="x" count="9"/>)",
         {{"life", 2}, {"x", 9}}},
        {"text and comments", "<item name=\"a\" count=\"1\"/> text <!-- c --><item name=\"b\" count=\"2\"/>",
         {{"a", 1}, {"b", 2}}},
        {"trailing junk", R"(<item name="life" count="6 lives"/>)", {{"life", 6}}},
    };
    for (const ItemsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const KCPlayer player = Load(std::string("<player><playeritems>") + c.items + "</playeritems></player>");
        EXPECT_EQ(player.items, c.expected);
    }
}

// Here the first entry of a name wins, the opposite of item counts, where a later one replaces it.
TEST(PlayerTest, ProgressKeepsTheFirstEntryOfANameAndReadsOnlyElements) {
    const KCPlayer player = Load(R"(<player>
        <levels>
            <level name="l1"><param key="is_open" value="true"/><param key="score" value="120"/></level>
            text
            <level name="l1"><param key="score" value="999"/></level>
            <level name="l2"><param key="stars" value="3"/></level>
        </levels>
        <packs><pack name="p1"><param key="is_lock" value="false"/></pack></packs>
    </player>)");
    // Three "level" elements but two names; the loose text between them makes no entry.
    ASSERT_EQ(player.levelProgress.size(), 2u);
    ASSERT_NE(player.FindLevelProgress("l1"), nullptr);
    EXPECT_TRUE(player.FindLevelProgress("l1")->GetBool("is_open"));
    // The second "l1" would have brought 999.
    EXPECT_EQ(player.FindLevelProgress("l1")->GetInt("score"), 120);
    EXPECT_EQ(player.FindLevelProgress("l2")->GetInt("stars"), 3);
    ASSERT_NE(player.FindPackProgress("p1"), nullptr);
    EXPECT_FALSE(player.FindPackProgress("p1")->GetBool("is_lock"));
}

TEST(PlayerTest, WritesPlayeritemsAlwaysAndProgressOnlyWhenThere) {
    KCPlayer player;
    player.name = L"a";
    // A profile without items still gets an empty "playeritems", while "levels" and "packs" are
    // left out until they hold something.
    EXPECT_EQ(Saved(player),
              "<player name=\"a\" sound_volume=\"0.5\" music_volume=\"0.5\" passed_tutorial=\"false\" "
              "game_cursor=\"true\">\n\t<playeritems />\n</player>\n");

    player.items["life"] = 5;
    // Written as it stands: negative counts turn to 0 when read, not when saved, so this one would
    // not survive a round trip. It comes out before "life" because the items are kept sorted by
    // name.
    player.items["error"] = -2;
    KCPropertyMap level;
    level.Set("stars", 2);
    player.SetLevelProgress("l1", level);
    // The same local map is changed and stored again. The saved file must show one "l1" with 3
    // stars, not two entries.
    level.Set("stars", 3);
    player.SetLevelProgress("l1", level);  // replaces
    KCPropertyMap pack;
    // A bool in a property map is written as 0 or 1, unlike the profile's own switches, which are
    // written as "true" and "false".
    pack.Set("is_lock", false);
    player.SetPackProgress("p1", pack);
    EXPECT_EQ(Saved(player),
              "<player name=\"a\" sound_volume=\"0.5\" music_volume=\"0.5\" passed_tutorial=\"false\" "
              "game_cursor=\"true\">\n"
              "\t<playeritems>\n"
              "\t\t<item name=\"error\" count=\"-2\" />\n"
              "\t\t<item name=\"life\" count=\"5\" />\n"
              "\t</playeritems>\n"
              "\t<levels>\n\t\t<level name=\"l1\">\n\t\t\t<param key=\"stars\" value=\"3\" />\n\t\t</level>\n\t</levels>\n"
              "\t<packs>\n\t\t<pack name=\"p1\">\n\t\t\t<param key=\"is_lock\" value=\"0\" />\n\t\t</pack>\n\t</packs>\n"
              "</player>\n");
}

TEST(PlayerTest, ACopyIsDeep) {
    KCPlayer player;
    player.name = L"a";
    player.items["life"] = 5;
    KCPropertyMap level;
    level.Set("score", 10);
    player.SetLevelProgress("l1", level);
    KCPlayer copy(player);
    // The changes go to the original after the copy is made. If the two shared their maps, the
    // copy would now show 1 and 99 instead of 5 and 10.
    player.items["life"] = 1;
    player.levelProgress["l1"].Set("score", 99);
    EXPECT_EQ(copy.GetItemCount("life"), 5);
    EXPECT_EQ(copy.FindLevelProgress("l1")->GetInt("score"), 10);
}

// ----------------------------------------------------------------------------
// Binary form

KCPlayer Sample() {
    // The volumes and both switches differ from the defaults of a new profile, so a field that the
    // reader skipped would be noticed. Both volumes are exact binary fractions, which lets the
    // bytes be written down below.
    KCPlayer player;
    player.name = L"\u0418\u0433\u0440\u043E\u043A";
    player.soundVolume = 0.25f;
    player.musicVolume = 0.75f;
    player.passedTutorial = true;
    player.gameCursor = false;
    player.items = {{"error", 3}, {"life", 5}};
    return player;
}

TEST(PlayerBinaryTest, WritesTheFieldsLittleEndianAndReadsThemBack) {
    KCBinaryStream out;
    ASSERT_TRUE(Sample().SaveBinary(out));
    // A text is a 32-bit length in bytes followed by its UTF-8, so the five letters of the name
    // count as 10. The floats are 0x3E800000 and 0x3F400000, lowest byte first. Items follow in
    // name order, each as name and count. With no progress in the sample, the form ends there,
    // after 53 bytes.
    const std::vector<uint8_t> expected = {
        10, 0, 0, 0, 0xD0, 0x98, 0xD0, 0xB3, 0xD1, 0x80, 0xD0, 0xBE, 0xD0, 0xBA,  // name
        0x00, 0x00, 0x80, 0x3E,                                                   // 0.25f
        0x00, 0x00, 0x40, 0x3F,                                                   // 0.75f
        1, 0,                                                                     // flags
        2, 0, 0, 0,                                                               // two items
        5, 0, 0, 0, 'e', 'r', 'r', 'o', 'r', 3, 0, 0, 0,
        4, 0, 0, 0, 'l', 'i', 'f', 'e', 5, 0, 0, 0,
    };
    EXPECT_EQ(out.Bytes(), expected);

    KCBinaryStream in(out.Bytes());
    KCPlayer read;
    ASSERT_TRUE(read.LoadBinary(in));
    EXPECT_EQ(read.name, Sample().name);
    EXPECT_FLOAT_EQ(read.soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(read.musicVolume, 0.75f);
    EXPECT_TRUE(read.passedTutorial);
    EXPECT_FALSE(read.gameCursor);
    EXPECT_EQ(read.items, Sample().items);
    // The reader must stop exactly where the writer did, or whatever follows in the stream would
    // be read from the wrong place.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(PlayerBinaryTest, EveryCutFailsAndLeavesTheProfileAsItWas) {
    KCBinaryStream out;
    ASSERT_TRUE(Sample().SaveBinary(out));
    // A reference into the stream, which therefore has to outlive the loop.
    const std::vector<uint8_t>& whole = out.Bytes();
    // Runs over the lengths 0 to 52 of the 53 bytes; the full length is left out because it loads.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        KCBinaryStream in(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        KCPlayer read;
        EXPECT_FALSE(read.LoadBinary(in));
        // A cut at 14 bytes has the whole name and nothing more, and still the name must stay
        // empty: the fields may be taken over only after the last one has been read.
        EXPECT_EQ(read.name, L"");
        EXPECT_TRUE(read.items.empty());
        EXPECT_FLOAT_EQ(read.soundVolume, 0.5f);
    }
}

TEST(PlayerBinaryTest, LengthsBeyondTheBytesLeftFail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first length claims 4294967295 bytes with one left. The second case has an empty name,
    // volumes and flags in order, then as many items with no bytes after them. The third announces
    // one item whose name would take 2147483632 bytes, with four left.
    const Case cases[] = {
        {"name length 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"item count 4 G", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"item name too long",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KCBinaryStream in(c.bytes);
        KCPlayer read;
        EXPECT_FALSE(read.LoadBinary(in));
    }
}

TEST(PlayerBinaryTest, ReadVolumesAreClampedAndNegativeCountsZero) {
    KCPlayer odd;
    // NaN compares false with both ends of the range, so a plain comparison with 0 and 1 would let
    // it through. It has to come back as 0.
    odd.soundVolume = std::numeric_limits<float>::quiet_NaN();
    odd.musicVolume = 50.0f;
    odd.items["life"] = -3;
    KCBinaryStream out;
    ASSERT_TRUE(odd.SaveBinary(out));
    KCBinaryStream in(out.Bytes());
    KCPlayer read;
    // Values out of range are corrected, not refused: the load succeeds, with 50 brought down to 1
    // and the count of -3 up to 0.
    ASSERT_TRUE(read.LoadBinary(in));
    EXPECT_FLOAT_EQ(read.soundVolume, 0.0f);
    EXPECT_FLOAT_EQ(read.musicVolume, 1.0f);
    EXPECT_EQ(read.GetItemCount("life"), 0);
}

TEST(PlayerBinaryTest, WritingStopsAtTheFirstFailedWrite) {
    KCBinaryStream whole;
    ASSERT_TRUE(Sample().SaveBinary(whole));
    // Each limit is below the full size, so every save in the loop has to run out of room
    // somewhere, from the name's length to the last count.
    for (size_t limit = 0; limit < whole.Bytes().size(); ++limit) {
        SCOPED_TRACE(limit);
        // Given a size instead of bytes, the stream is one for writing that fails once the limit
        // would be passed.
        KCBinaryStream out(limit);
        EXPECT_FALSE(Sample().SaveBinary(out));
        EXPECT_TRUE(out.Failed());
        // Fewer bytes than the limit are allowed, since a value that doesn't fit may be dropped
        // whole: with a limit of 2, the four-byte length of the name already fails.
        EXPECT_LE(out.Bytes().size(), limit);
        // What was written is the start of the whole form.
        EXPECT_TRUE(std::equal(out.Bytes().begin(), out.Bytes().end(), whole.Bytes().begin()));
    }
}

}  // namespace
}  // namespace KAV
