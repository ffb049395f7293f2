// The game's profile: statistics, copies, and the whole "players.xml" written byte for
// byte and read back, under any locale; the binary form.
#include "engine/data/BinaryStream.h"
#include "engine/data/PlayerManager.h"
#include "game/app/GamePlayer.h"
#include "support/CommaLocale.h"
#include "support/FakeWallClock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KAV::KCPlayerManager;

// Gathers each reported change as "key=value" in one list, so a test can compare both the order
// and the values. The callback is a plain function with a user pointer, which is why Record is
// static and finds its list through that pointer. The Heard object must stay alive while the map
// it listens to can still be set.
struct Heard {
    static void Record(void* user, const std::string& key, const KAV::KCProperty& property) {
        static_cast<Heard*>(user)->keys.push_back(key + "=" + property.GetString());
    }
    std::vector<std::string> keys;
};

TEST(GamePlayerTest, StatisticsStartAtTheirDefaults) {
    const gcPlayer player;
    const char* const zero[] = {"money", "money_max", "hint_use", "without_hint_in_row_max", "without_hint_in_row",
                                "without_error_in_row_max", "without_error_in_row", "fail_level_in_row_max",
                                "fail_level_in_row"};
    for (const char* key : zero) {
        EXPECT_TRUE(player.statistic.Has(key)) << key;
        EXPECT_EQ(player.statistic.GetInt(key), 0) << key;
    }
    // The best time starts high instead of at zero because a lower value wins; a start of 0 would
    // never be beaten by a real time.
    EXPECT_FLOAT_EQ(player.statistic.GetFloat("level_time_min"), 9999.0f);
    // The nine zero keys above and "level_time_min" make ten, so adding a statistic to the profile
    // fails here until this test lists it.
    EXPECT_EQ(player.statistic.Size(), 10u);
    EXPECT_FALSE(player.inAppBought);
    // The health part points back to the profile that holds it, and reads the life count through
    // that pointer.
    EXPECT_EQ(player.health.Owner(), &player);
}

TEST(GamePlayerTest, RunsKeepTheirBestInTheMaxCompanion) {
    gcPlayer player;
    for (int i = 0; i < 3; ++i) player.AddStatistic("without_error_in_row", 1);
    // Three single adds bring both the run and its maximum to 3. The reset clears only the run,
    // and the next run of 2 stays below 3, so the maximum does not move.
    player.ResetStatistic("without_error_in_row");
    EXPECT_EQ(player.statistic.GetInt("without_error_in_row"), 0);
    EXPECT_EQ(player.statistic.GetInt("without_error_in_row_max"), 3);
    player.AddStatistic("without_error_in_row", 2);
    EXPECT_EQ(player.statistic.GetInt("without_error_in_row_max"), 3);

    player.AddStatistic("money", 500);
    // Subtracting never lowers the maximum: 500 - 200 leaves 300 while "money_max" stays at 500.
    player.SubtractStatistic("money", 200);
    EXPECT_EQ(player.statistic.GetInt("money"), 300);
    EXPECT_EQ(player.statistic.GetInt("money_max"), 500);
    // There is no "hint_use_max" key, and the add must still change the value itself.
    player.AddStatistic("hint_use", 4);  // no companion
    EXPECT_EQ(player.statistic.GetInt("hint_use"), 4);
}

TEST(GamePlayerTest, EverySetIsHeardInOrder) {
    gcPlayer player;
    Heard heard;
    player.statistic.SetChangeCallback(&heard, &Heard::Record);
    player.AddStatistic("money", 5);
    player.SubtractStatistic("money", 2);
    player.ResetStatistic("money");
    // An add sets the value first and the maximum after it, while a subtraction sets the value
    // alone. The reset sets 0 and then the maximum again, so "money_max=5" is heard a second time
    // although it did not change. Listeners see these sets in exactly this order.
    EXPECT_EQ(heard.keys, (std::vector<std::string>{"money=5", "money_max=5", "money=3", "money=0", "money_max=5"}));
}

TEST(GamePlayerTest, StatisticsSaturateAndUnknownNamesChangeNothing) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    gcPlayer player;
    player.AddStatistic("money", kMax);
    // A plain int sum would overflow here, which is undefined behaviour in C++; the value has to
    // stop at the largest int, and its maximum with it.
    player.AddStatistic("money", 10);
    EXPECT_EQ(player.statistic.GetInt("money"), kMax);
    EXPECT_EQ(player.statistic.GetInt("money_max"), kMax);
    player.SubtractStatistic("hint_use", kMax);
    // The first subtraction leaves -kMax, one above kMin, so taking 10 more would pass the lower
    // limit by 9 and must stop at kMin.
    player.SubtractStatistic("hint_use", 10);
    EXPECT_EQ(player.statistic.GetInt("hint_use"), kMin);
    // Taking away kMin means adding 2^31, one more than an int can hold, and kMin cannot be
    // negated as an int either. The result has to end at kMax.
    player.SubtractStatistic("fail_level_in_row", kMin);
    EXPECT_EQ(player.statistic.GetInt("fail_level_in_row"), kMax);

    Heard heard;
    player.statistic.SetChangeCallback(&heard, &Heard::Record);
    // A name the profile does not have is neither created nor given a maximum, and no change is
    // reported for it.
    player.AddStatistic("gems", 1);
    player.ResetStatistic("gems");
    player.SubtractStatistic("gems", 1);
    EXPECT_FALSE(player.statistic.Has("gems"));
    EXPECT_FALSE(player.statistic.Has("gems_max"));
    EXPECT_TRUE(heard.keys.empty());
}

TEST(GamePlayerTest, ABestTimeTakesOnlyALowerValueAndIsHeard) {
    gcPlayer player;
    Heard heard;
    player.statistic.SetChangeCallback(&heard, &Heard::Record);
    // Each step starts from the value the one before kept. From 9999, 42.5 is taken, 60 is higher
    // and ignored, an equal 42.5 is ignored too, and 7.25 is taken. That makes two sets, which is
    // the number of changes heard below.
    const struct {
        float value;
        float kept;
    } steps[] = {{42.5f, 42.5f}, {60.0f, 42.5f}, {42.5f, 42.5f}, {7.25f, 7.25f}};
    for (const auto& step : steps) {
        player.LowerStatistic("level_time_min", step.value);
        EXPECT_FLOAT_EQ(player.statistic.GetFloat("level_time_min"), step.kept) << step.value;
    }
    EXPECT_EQ(heard.keys.size(), 2u);
    player.LowerStatistic("best_lap", 1.0f);
    EXPECT_FALSE(player.statistic.Has("best_lap"));
    EXPECT_EQ(heard.keys.size(), 2u);
}

TEST(GamePlayerTest, ACopysHealthReadsTheCopysLives) {
    // Made on the heap so that it can be deleted before the copies are read.
    auto* original = new gcPlayer;
    original->items["life"] = 5;
    original->health.count = 2;
    original->health.refillTimes = {10, 20};
    gcPlayer copy(*original);
    gcPlayer assigned;
    // Assignment is tested apart from copy construction because the target already has a health
    // part tied to itself, and that tie must survive.
    assigned = *original;
    // With the original at 1 life, a copy whose health still looked at it would not report a
    // maximum of 5.
    original->items["life"] = 1;
    delete original;  // the copies must not reach it
    for (gcPlayer* player : {&copy, &assigned}) {
        EXPECT_EQ(player->health.Owner(), player);
        EXPECT_EQ(player->health.Maximum(), 5);
        EXPECT_EQ(player->health.count, 2);
        EXPECT_EQ(player->health.refillTimes.size(), 2u);
    }
}

// ----------------------------------------------------------------------------
// The whole file

std::string Fixture(const std::string& name) {
    // Binary mode keeps line ends as they are, which a byte comparison needs. A file that cannot
    // be opened gives an empty string, so callers check for that before they compare.
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/tests/game/app/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cyrillic letters together with characters XML has to escape, so the name tests both encoding and
// escaping.
const std::wstring kSecondName = L"\u0418\u0433\u0440\u043E\u043A <&\"";

// Returns void because the ASSERT macros need that. A failed one leaves only this function, and
// the caller goes on.
void MakeTwoProfiles(KCPlayerManager& manager) {
    auto* first = new gcPlayer;
    first->name = L"first";
    first->soundVolume = 0.25f;
    first->musicVolume = 0.75f;
    first->passedTutorial = true;
    first->items = {{"life", 5}, {"error", 3}, {"hint_start", 1}};
    KAV::KCPropertyMap level;
    level.Set("is_open", true);
    level.Set("score", 120);
    level.Set("stars", 3);
    level.Set("time", 61.5f);
    first->SetLevelProgress("pack1_level01", level);
    KAV::KCPropertyMap pack;
    pack.Set("is_lock", false);
    first->SetPackProgress("pack1", pack);
    first->health.count = 2;
    first->health.refilling = true;
    first->health.countdown = 42.5;
    first->health.refillPeriod = 1800;
    // The times lie one refill period of 1800 apart.
    first->health.refillTimes = {1700000000, 1700001800, 1700003600};
    first->AddStatistic("money", 300);
    // Leaves 250 with a maximum of 300, so the file holds two different numbers and a mix-up of
    // the keys would show.
    first->SubtractStatistic("money", 50);
    first->statistic.Set("level_time_min", 61.5f);
    first->inAppBought = true;
    ASSERT_TRUE(manager.AppendPlayer(first));

    auto* second = new gcPlayer;
    second->name = kSecondName;
    ASSERT_TRUE(manager.AppendPlayer(second));
    // Selects the second profile, so that reading back has to restore a choice other than the
    // first in the list.
    ASSERT_TRUE(manager.SelectPlayer(kSecondName));
}

// Puts both kinds of notice into one list, which shows their order relative to each other.
struct Recorder : KAV::KIPlayerManagerDelegate {
    void OnCurrentPlayerChanged(KCPlayerManager*, KAV::KCPlayer* player) override { heard.push_back(player->name); }
    void OnPlayersLoaded(KCPlayerManager*) override { heard.push_back(L"loaded"); }
    std::vector<std::wstring> heard;
};

void ExpectSavedAsFixtureAndReadBack() {
    KAV::test::TempFolder folder;
    {
        KCPlayerManager manager;
        // The factory decides which type the loaded profiles get, so it is set before loading; the
        // cast to gcPlayer further down depends on it.
        manager.SetPlayerFactory(MakeGamePlayer);
        manager.LoadPlayers(folder.Path());
        MakeTwoProfiles(manager);
        // SavePlayers returns a text, and an empty one means success.
        ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    }
    const std::string expected = Fixture("players.xml");
    // Stops at a missing fixture, which would otherwise look like a wrong save.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(folder.Read("players.xml"), expected);

    KCPlayerManager manager;
    manager.SetPlayerFactory(MakeGamePlayer);
    Recorder recorder;
    // Set before loading, since the notices checked below are sent during the load.
    manager.listener = &recorder;
    ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
    // The first profile is reported as current before the list counts as loaded, and the saved
    // choice replaces it only afterwards.
    EXPECT_EQ(recorder.heard, (std::vector<std::wstring>{L"first", L"loaded", kSecondName}));
    EXPECT_EQ(manager.GetPlayerNames(), (std::vector<std::wstring>{L"first", kSecondName}));
    ASSERT_NE(manager.currentPlayer, nullptr);
    EXPECT_EQ(manager.currentPlayer->name, kSecondName);
    auto* first = dynamic_cast<gcPlayer*>(manager.Players()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->soundVolume, 0.25f);
    EXPECT_EQ(first->GetItemCount("hint_start"), 1);
    EXPECT_FLOAT_EQ(first->FindLevelProgress("pack1_level01")->GetFloat("time"), 61.5f);
    EXPECT_EQ(first->health.count, 2);
    EXPECT_TRUE(first->health.refilling);
    EXPECT_DOUBLE_EQ(first->health.countdown, 42.5);
    EXPECT_EQ(first->health.refillPeriod, 1800);
    EXPECT_EQ(first->health.refillTimes.size(), 3u);
    EXPECT_EQ(first->statistic.GetInt("money"), 250);
    EXPECT_EQ(first->statistic.GetInt("money_max"), 300);
    EXPECT_FLOAT_EQ(first->statistic.GetFloat("level_time_min"), 61.5f);
    EXPECT_TRUE(first->inAppBought);

    // Read and written again: the same bytes.
    ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
    EXPECT_EQ(folder.Read("players.xml"), expected);
}

TEST(GamePlayerFileTest, TwoProfilesAreWrittenByteForByteAndReadBack) { ExpectSavedAsFixtureAndReadBack(); }

TEST(GamePlayerFileTest, ADecimalCommaLocaleChangesNoByte) {
    // The locale belongs to this local object, so it covers the writing as well as the reading.
    // With a decimal comma, 0.25 could turn into "0,25" and no longer match the fixture.
    KAV::test::CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no decimal-comma locale could be made";
    ExpectSavedAsFixtureAndReadBack();
}

// The "player" element the profile writes.
std::string Element(const KAV::KCPlayer& player) {
    pugi::xml_document document;
    // SaveXml fills the element it is given, so the element is created here first.
    player.SaveXml(document.append_child("player"));
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// The game's file with an attribute and a child element that no player type reads, in
// the places a save writes kept parts.
std::string WithUnknownParts() {
    std::string file = Fixture("players.xml");
    const std::string attribute = " inapp_bought=\"true\">";
    const std::string child = "\t\t<health increment=\"true\"";
    const size_t at = file.find(attribute);
    // An empty result means the fixture no longer has the two marks; the test refuses an empty
    // file instead of passing without the unknown parts.
    if (at == std::string::npos || file.find(child) == std::string::npos) return "";
    // The escaped characters in the value must come back escaped the same way, or the bytes
    // differ.
    file.insert(at, " mood=\"calm &amp; &quot;kept&quot;\"");
    // The place is searched again because the inserted attribute has moved everything behind it.
    file.insert(file.find(child), "\t\t<pets>\n\t\t\t<pet name=\"cat\" age=\"3\" />\n\t\t</pets>\n");
    return file;
}

// A player type that knows less keeps what it does not read: its save gives every part
// back, so coins, lives and purchases survive it.
TEST(GamePlayerFileTest, AProfilePassesThroughAPlayerTypeThatKnowsLessByteForByte) {
    struct Case {
        const char* what;
        KCPlayerManager::PlayerFactory factory;  // null: the engine's plain player
        std::string file;
    } cases[] = {
        {"the game's file through plain players", nullptr, Fixture("players.xml")},
        {"parts no one knows through plain players", nullptr, WithUnknownParts()},
        {"parts no one knows through the game's players", MakeGamePlayer, WithUnknownParts()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        KAV::test::TempFolder folder;
        folder.Write("players.xml", c.file);
        {
            KCPlayerManager manager;
            manager.SetPlayerFactory(c.factory);
            ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
            ASSERT_EQ(manager.SavePlayers(folder.Path()), "");
        }
        EXPECT_EQ(folder.Read("players.xml"), c.file);
        // And a copy keeps them as well.
        KCPlayerManager manager;
        manager.SetPlayerFactory(c.factory);
        ASSERT_TRUE(manager.LoadPlayers(folder.Path()));
        const KAV::KCPlayer* first = manager.Players()[0];
        // Copy constructors are not virtual, so the copy is made with the type the factory built.
        // The static cast holds because the only factory in the cases is MakeGamePlayer.
        std::unique_ptr<KAV::KCPlayer> copy(c.factory ? new gcPlayer(*static_cast<const gcPlayer*>(first))
                                                      : new KAV::KCPlayer(*first));
        EXPECT_EQ(Element(*copy), Element(*first));
        // Two elements that had both lost their health would still be equal, so its presence is
        // checked as well.
        EXPECT_NE(Element(*copy).find("<health"), std::string::npos);
    }
}

// ----------------------------------------------------------------------------
// Binary form

gcPlayer Sample() {
    gcPlayer player;
    player.name = L"p";
    player.items["life"] = 5;
    player.health.refilling = true;
    player.health.count = 3;
    player.health.countdown = 12.25;
    player.health.refillPeriod = 1800;
    // The second time needs more than 32 bits, so a field cut to 32 bits would read back as 0.
    player.health.refillTimes = {1700000000, int64_t(1) << 33};
    return player;
}

TEST(GamePlayerBinaryTest, TheHealthFollowsTheBasePart) {
    KAV::KCBinaryStream base;
    // The qualified call skips the game's override and writes the engine's part alone. Its length
    // marks where the health begins in the full form, which works because every Sample() holds the
    // same values.
    ASSERT_TRUE(Sample().KCPlayer::SaveBinary(base));
    KAV::KCBinaryStream out;
    ASSERT_TRUE(Sample().SaveBinary(out));
    const std::vector<uint8_t> tail(out.Bytes().begin() + std::ptrdiff_t(base.Bytes().size()), out.Bytes().end());
    // Numbers are stored lowest byte first: 1800 is 0x0708 and becomes 08 07. The count and the
    // number of times take four bytes; the countdown, the period and each time take eight.
    const std::vector<uint8_t> expected = {
        1,                                                // refilling
        3, 0, 0, 0,                                       // count
        0, 0, 0, 0, 0, 0x80, 0x28, 0x40,                  // 12.25
        0x08, 0x07, 0, 0, 0, 0, 0, 0,                     // 1800
        2, 0, 0, 0,                                       // two times
        0x00, 0xF1, 0x53, 0x65, 0, 0, 0, 0,               // 1700000000
        0, 0, 0, 0, 2, 0, 0, 0,                           // 2^33
    };
    EXPECT_EQ(tail, expected);

    KAV::KCBinaryStream in(out.Bytes());
    gcPlayer read;
    ASSERT_TRUE(read.LoadBinary(in));
    EXPECT_EQ(read.name, L"p");
    EXPECT_TRUE(read.health.refilling);
    EXPECT_EQ(read.health.count, 3);
    EXPECT_DOUBLE_EQ(read.health.countdown, 12.25);
    EXPECT_EQ(read.health.refillPeriod, 1800);
    EXPECT_EQ(read.health.refillTimes, Sample().health.refillTimes);
    // Loading must not disturb the link from the health to its own profile.
    EXPECT_EQ(read.health.Owner(), &read);
}

TEST(GamePlayerBinaryTest, EveryCutFailsAndLeavesTheProfileAsItWas) {
    KAV::KCBinaryStream out;
    ASSERT_TRUE(Sample().SaveBinary(out));
    const std::vector<uint8_t>& whole = out.Bytes();
    // Stops one short of the full size, so each cut lacks at least the last byte, and size 0
    // covers an empty stream.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        KAV::KCBinaryStream in(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        gcPlayer read;
        EXPECT_FALSE(read.LoadBinary(in));
        // Cuts near the end come after the whole base part was readable, and still the name must
        // stay empty. Loading therefore may not store anything in the profile until all of it has
        // been read.
        EXPECT_EQ(read.name, L"");
        EXPECT_EQ(read.health.count, 0);
        EXPECT_TRUE(read.health.refillTimes.empty());
    }
}

TEST(GamePlayerBinaryTest, ATimeCountBeyondTheBytesLeftFails) {
    KAV::KCBinaryStream out;
    gcPlayer empty;
    ASSERT_TRUE(empty.SaveBinary(out));
    std::vector<uint8_t> bytes = out.Bytes();
    // The largest positive int, a value that turns negative as a signed int, and the smallest
    // count that is already too big when no bytes follow.
    for (const uint32_t count : {0x7FFFFFFFu, 0x80000000u, 1u}) {
        SCOPED_TRACE(count);
        // An empty profile has no refill times, so its last four bytes are their count. They are
        // overwritten lowest byte first: 0x80000000 becomes 00 00 00 80.
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = uint8_t(count >> (8 * i));
        KAV::KCBinaryStream in(bytes);
        gcPlayer read;
        // The count has to be checked against the bytes left before it is used: 0x7FFFFFFF times
        // of eight bytes each would ask for about 16 GiB.
        EXPECT_FALSE(read.LoadBinary(in));
    }
}

}  // namespace
