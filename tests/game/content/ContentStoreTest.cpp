// Checks of the built store and trophy lists: read as the game reads them, every trophy
// earnable with the value the game hands it, every tier reachable, every text a key.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/data/StoreItems.h"
#include "engine/data/StringTable.h"
#include "engine/data/Trophies.h"
#include "engine/runtime/TextConvert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A resource name has two parts split by a blank: the mounted group, here "data/share/main/other",
// and the file's name inside it.
const char* const kTrophies = "data/share/main/other trophies.xml";
const char* const kStore = "data/share/main/other store.xml";

class ContentStore : public ::testing::Test {
protected:
  void SetUp() override { files.Mount(); }
  void TearDown() override { files.Unmount(); }

  // Every language folder's string table.
  std::map<std::string, std::set<std::string>> LanguageKeys() {
    // A language gets its set only when its first key is inserted, so a folder whose table loads
    // no entry is missing from the result. The caller's check for two languages therefore counts
    // only those with at least one key.
    std::map<std::string, std::set<std::string>> out;
    for (const auto& e : fs::directory_iterator(content::ResourcesDir() + "/data")) {
      if (!e.is_directory() || e.path().filename() == "share") continue;
      const std::string lang = e.path().filename();
      KAV::KCStringTable table;
      table.LoadWorkbook(files.Xml("data/" + lang + " strings.xml"));
      for (const auto& entry : table.entries) out[lang].insert(entry->key);
    }
    return out;
  }

  // The normal packs the build ships: Resources folders beginning with "pack".
  static std::vector<std::string> NormalPacks() {
    std::vector<std::string> packs;
    for (const auto& e : fs::directory_iterator(content::ResourcesDir())) {
      const std::string name = e.path().filename();
      // rfind with start 0 can match only at index 0, which makes it a prefix test: "pack" at the
      // front gives 0, and a name with "pack" further in gives npos and is left out.
      if (e.is_directory() && name.rfind("tutorial", 0) != 0 && name.rfind("pack", 0) == 0) packs.push_back(name);
    }
    return packs;
  }

  content::MountedResources files;
};

// The value type the game fills for each trophy.
const std::map<std::string, int> kGameTypes = {
    {"tr_complete_tutorial", KAV::TV_BOOL}, {"pc_tr_without_hint", KAV::TV_UINT}, {"tr_without_error", KAV::TV_UINT},
    {"pc_tr_hint_use", KAV::TV_UINT},      {"m_tr_time", KAV::TV_FLOAT},         {"m_tr_lifes", KAV::TV_INT},
    {"tr_stars_1", KAV::TV_UINT},          {"tr_stars_2", KAV::TV_UINT},         {"tr_stars_3", KAV::TV_UINT},
    {"tr_bronze_coin", KAV::TV_UINT},      {"tr_silver_coin", KAV::TV_UINT},     {"tr_gold_coin", KAV::TV_UINT},
    {"tr_all_trophy", KAV::TV_BOOL},
};

// Checks both ways: each trophy in the file must be one the game fills with the declared type, and
// afterwards each trophy the game knows, fixed or made from a pack's name, must be in the file.
TEST_F(ContentStore, EveryTrophyHasOneUnnamedConditionOfTheTypeTheGameFills) {
  pugi::xml_document* doc = files.Xml(kTrophies);
  ASSERT_NE(doc, nullptr);
  std::set<std::string> seen;
  for (pugi::xml_node trophy : doc->child("trophies").children()) {
    const std::string name = trophy.attribute("name").value();
    EXPECT_TRUE(seen.insert(name).second) << "repeated trophy " << name;
    std::vector<pugi::xml_node> conditions;
    for (pugi::xml_node c : trophy.children("condition")) conditions.push_back(c);
    ASSERT_EQ(conditions.size(), 1u) << name;
    const pugi::xml_node c = conditions[0];
    EXPECT_TRUE(c.attribute("name").empty()) << name << ": the game's value has no name";
    const std::string op = c.attribute("operator").value();
    EXPECT_TRUE(op == ">=" || op == "<" || op == ">" || op == "<=" || op == "!=") << name << ": " << op;
    const std::string type = c.attribute("value_type").value();
    // The pack trophies carry the folder's name and a float, so they are recognised by prefix. The
    // tutorial shares that prefix but is a bool, so it is excluded and falls through to
    // kGameTypes. For example "tr_complete_" plus a pack name gives TV_FLOAT, "tr_stars_1" gives
    // TV_UINT, and a name known to neither gives -1.
    const int expected = name.rfind("tr_complete_", 0) == 0 && name != "tr_complete_tutorial"
                             ? KAV::TV_FLOAT
                             : (kGameTypes.count(name) ? kGameTypes.at(name) : -1);
    ASSERT_NE(expected, -1) << "the game checks no trophy " << name;
    // Indexed by the TV_ constants, so the words must stand in the order of their values. The
    // assertion above keeps -1 from being used as an index.
    const char* const typeNames[] = {"bool", "float", "int", "uint"};
    EXPECT_EQ(type, typeNames[expected]) << name;
    if (type == "int" || type == "uint") {
      // The target must be a whole number above zero; with ">=" a target of 0 would be met by a
      // player who has done nothing.
      int target = 0;
      EXPECT_TRUE(KAV::TryParseInt(c.attribute("value").value(), target)) << name;
      EXPECT_GT(target, 0) << name;
    }
    EXPECT_FALSE(trophy.attribute("bonus").empty()) << name;
  }
  for (const auto& [name, type] : kGameTypes) EXPECT_TRUE(seen.count(name)) << name << " is missing";
  for (const std::string& pack : NormalPacks()) EXPECT_TRUE(seen.count("tr_complete_" + pack)) << pack;
}

TEST_F(ContentStore, TheTrophiesLoadAndEachIsEarnedByTheValueTheGameHandsIt) {
  KAV::KCTrophyList list;
  ASSERT_TRUE(list.LoadFile(kTrophies));
  ASSERT_FALSE(list.Trophies().empty());
  for (KAV::G_TROPHY* trophy : list.Trophies()) {
    ASSERT_EQ(trophy->conditions.size(), 1u) << trophy->name;
    const KAV::KSTrophyCondition& c = trophy->conditions[0];
    // A value of the right type far beyond (or, for "<", below) the target.
    KAV::KSTrophyValue won, lost;
    // Both values take the condition's own type and the fields of every type are filled, so one
    // loop serves all trophies. Only the float turns round for "<" and "<=": there 1 wins and 9999
    // loses, otherwise 1000000 wins and 0 loses. The other fields of the losing value stay as
    // KSTrophyValue sets them.
    won.type = lost.type = c.type;
    const bool below = c.op == KAV::TO_LESS || c.op == KAV::TO_AT_MOST;
    won.boolValue = true;
    won.floatValue = below ? 1.0f : 1.0e6f;
    won.intValue = 1000000;
    won.uintValue = 1000000;
    lost.floatValue = below ? 9999.0f : 0.0f;  // 9999: no level time yet
    // The losing value goes first, because the winning one marks this same trophy object as
    // achieved.
    EXPECT_FALSE(list.CheckTrophy(trophy->name, lost)) << trophy->name;
    EXPECT_TRUE(list.CheckTrophy(trophy->name, won)) << trophy->name;
    EXPECT_TRUE(trophy->achieved) << trophy->name;
  }
}

TEST_F(ContentStore, TheStoreHoldsTheItemsTheGameSellsWithTiersInOrder) {
  pugi::xml_document* doc = files.Xml(kStore);
  ASSERT_NE(doc, nullptr);
  KAV::KCStoreItems store;
  ASSERT_TRUE(store.LoadXml(doc->document_element()));
  for (const char* name : {"life", "error", "hint_start", "refill_hint", "life_refill", "second_chance"})
    EXPECT_NE(store.FindItem(name, 0), nullptr) << name;
  // Endless items have no tiers to climb, so they are kept out of the tier loop below.
  for (const char* name : {"refill_hint", "life_refill", "second_chance"}) {
    const KAV::KCStoreItem* item = store.FindItem(name, 0);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->IsEndless()) << name;
  }
  // Buying each tier leads to the next, dearer one, until none is left.
  for (const char* name : {"life", "error", "hint_start"}) {
    // FindItem is asked with the value owned so far and gives the next tier, or null after the
    // last. With invented tiers of 4 for 100 and 6 for 250 it is asked with 0, 4 and 6, returns
    // null the third time and leaves tiers at 2.
    int owned = 0, price = 0, tiers = 0;
    while (const KAV::KCStoreItem* item = store.FindItem(name, owned)) {
      EXPECT_GT(item->GetValue(), owned) << name;
      EXPECT_GT(item->GetInt("price"), price) << name;
      owned = item->GetValue();
      price = item->GetInt("price");
      // Ends the test if the tiers do not run out, for instance when an item's value does not rise
      // above the one owned.
      ASSERT_LT(++tiers, 20) << name;
    }
    EXPECT_GE(tiers, 2) << name;
  }
  // The top life tier earns the hearts trophy.
  KAV::KCTrophyList list;
  ASSERT_TRUE(list.LoadFile(kTrophies));
  // No bound is needed here: the loop above walked the same life tiers from 0 and would have ended
  // the test had they not run out.
  int lives = 0;
  while (const KAV::KCStoreItem* item = store.FindItem("life", lives)) lives = item->GetValue();
  KAV::KSTrophyValue value;
  value.type = KAV::TV_INT;
  value.intValue = lives;
  EXPECT_TRUE(list.CheckTrophy("m_tr_lifes", value)) << lives;
}

TEST_F(ContentStore, EveryTextIsAKeyOfEveryLanguageAndEveryImageExists) {
  // Both lists are gathered first as sets, so a text or picture shared by several trophies or
  // items is looked up once per language or once in all.
  std::set<std::string> keys, images;
  pugi::xml_document* trophies = files.Xml(kTrophies);
  ASSERT_NE(trophies, nullptr);
  for (pugi::xml_node t : trophies->child("trophies").children()) {
    // The name of a trophy or item is itself a string key, as its description is.
    keys.insert(t.attribute("name").value());
    keys.insert(t.attribute("desc").value());
    images.insert(t.attribute("image_open").value());
    images.insert(t.attribute("image_close").value());
  }
  pugi::xml_document* store = files.Xml(kStore);
  ASSERT_NE(store, nullptr);
  // The expression takes items at any depth, so those inside groups are included.
  for (const pugi::xpath_node& found : store->select_nodes("//item")) {
    const pugi::xml_node item = found.node();
    keys.insert(item.attribute("name").value());
    keys.insert(item.attribute("annotation").value());
    images.insert(item.attribute("image").value());
  }
  const auto languages = LanguageKeys();
  ASSERT_GE(languages.size(), 2u);
  for (const auto& [lang, present] : languages)
    for (const std::string& key : keys) EXPECT_TRUE(present.count(key)) << lang << " lacks " << key;
  for (const std::string& image : images) {
    auto bytes = files.Bytes(image);
    // Stops before the next line uses the bytes, which an absent file does not have.
    ASSERT_TRUE(bytes.has_value()) << image;
    EXPECT_TRUE(content::DecodeImage(*bytes).has_value()) << image;
  }
}

}  // namespace
