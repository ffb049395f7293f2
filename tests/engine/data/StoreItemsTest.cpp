// The store catalogue: items and their nested tiers, and the next tier for an amount.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "engine/data/StoreItems.h"

namespace KAV::test {
namespace {

class StoreItemsTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this helper but not the test that called it, so the test's own checks
    // still run afterwards.
    void Load(const char* xml) {
        ASSERT_TRUE(document_.load_string(xml));
        ASSERT_TRUE(store_.LoadXml(document_.document_element()));
    }

    pugi::xml_document document_;
    // Shared by the loads within one test and new for the next, because the fixture is built again
    // for each test.
    KCStoreItems store_;
};

// Values are kept as the texts of the file and turned into numbers or switches when asked for, so
// "price" can be had as "300" and as 300.
TEST_F(StoreItemsTest, AnItemKeepsItsAttributesAsTexts) {
    Load(R"(<store>
  <item name="life" price="300" annotation="life_desc" image="gui life.png" InAppKey="life_pack" value="6"
        endless="0" inapp="ignored"/>
  <item name="life_refill" endless="yes"/>
</store>)");
    ASSERT_EQ(store_.Items().size(), 2u);
    const KCStoreItem& life = *store_.Items()[0];
    EXPECT_EQ(life.GetString("name"), "life");
    EXPECT_EQ(life.GetString("price"), "300");
    EXPECT_EQ(life.GetInt("price"), 300);
    EXPECT_EQ(life.GetString("annotation"), "life_desc");
    EXPECT_EQ(life.GetString("image"), "gui life.png");
    EXPECT_EQ(life.GetString("inapp"), "life_pack");  // from InAppKey, not from inapp
    EXPECT_EQ(life.GetValue(), 6);
    EXPECT_FALSE(life.IsEndless());
    // Seven keys: name, price, annotation, image, inapp, value and endless. The attribute called
    // "inapp" adds none, as that key is filled from another one.
    EXPECT_EQ(life.Size(), 7u);

    const KCStoreItem& refill = *store_.Items()[1];
    EXPECT_TRUE(refill.IsEndless());
    for (const char* key : {"price", "annotation", "image", "inapp", "value"}) {
        // Attributes missing from the file are still stored, as empty texts. Has therefore can't
        // tell whether the file gave them; an empty text can.
        EXPECT_TRUE(refill.Has(key)) << key;
        EXPECT_EQ(refill.GetString(key), "") << key;
    }
    EXPECT_EQ(refill.GetValue(), 0);
}

struct FindCase {
    const char* name;
    int amount;
    // The annotations in the test's catalogue are all different, so this tells which of several
    // items with the same name was found.
    const char* found;  // the "annotation" of the item found; null: none
};

TEST_F(StoreItemsTest, FindItemGivesTheNextTierDepthFirst) {
    // The nesting and the order of the elements decide the results below, so a change here can
    // alter several cases at once.
    Load(R"(<store>
  <item name="hint" value="3" annotation="hint 3">
    <item name="hint" value="6" annotation="hint 6">
      <item name="hint" value="9" annotation="hint 9"/>
    </item>
    <item name="error" value="4" annotation="error nested 4"/>
  </item>
  <item name="error" value="2" annotation="error 2"/>
  <item name="hint" value="20" annotation="hint 20"/>
  <item name="life_refill" endless="true" value="0" annotation="refill"/>
  <item name="Life" value="5" annotation="Life 5"/>
  <item name="life" value="five" annotation="life no number"/>
  <other name="error" value="99" annotation="not an item"/>
</store>)");
    // An item fits if its name is exactly the same and its value is above the amount, or if it is
    // endless. For 6 hints the search passes 3 and 6 and stops at 9; for 9 it leaves the nested
    // tiers and finds the outer 20. Tiers under an item of another name are searched too. "other"
    // is no item, so 4 errors find nothing in spite of its 99.
    const FindCase cases[] = {
        {"hint", 0, "hint 3"},
        {"hint", 2, "hint 3"},
        {"hint", 3, "hint 6"},
        {"hint", 6, "hint 9"},
        {"hint", 9, "hint 20"},
        {"hint", 20, nullptr},
        {"hint", -1, "hint 3"},
        // Depth first: the nested error comes before the later outer one.
        {"error", 0, "error nested 4"},
        {"error", 4, nullptr},
        {"life_refill", 0, "refill"},
        {"life_refill", 1000000, "refill"},
        {"Life", 0, "Life 5"},
        {"life", 0, nullptr},      // "five" reads as 0
        {"life", -1, "life no number"},
        {"LIFE_REFILL", 0, nullptr},
        {"hint ", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const FindCase& c : cases) {
        const KCStoreItem* item = store_.FindItem(c.name, c.amount);
        if (c.found == nullptr) {
            EXPECT_EQ(item, nullptr) << c.name << " " << c.amount;
        } else {
            // Stops the test on null, since the next line dereferences the item.
            ASSERT_NE(item, nullptr) << c.name << " " << c.amount;
            EXPECT_EQ(item->GetString("annotation"), c.found) << c.name << " " << c.amount;
        }
    }
}

TEST_F(StoreItemsTest, LoadingAppendsAndANullElementFails) {
    // A null element is refused and leaves the store as it was.
    EXPECT_FALSE(store_.LoadXml(pugi::xml_node()));
    EXPECT_TRUE(store_.Items().empty());
    Load("<store><item name=\"a\"/></store>");
    pugi::xml_document second;
    ASSERT_TRUE(second.load_string("<store><item name=\"b\"/><item name=\"c\"/></store>"));
    // A second load adds to the items of the first instead of replacing them, so "c" ends up
    // third.
    EXPECT_TRUE(store_.LoadXml(second.document_element()));
    ASSERT_EQ(store_.Items().size(), 3u);
    EXPECT_EQ(store_.Items()[2]->GetString("name"), "c");
    pugi::xml_document empty;
    ASSERT_TRUE(empty.load_string("<store/>"));
    // An element without items is a success that adds nothing, unlike the null element above.
    EXPECT_TRUE(store_.LoadXml(empty.document_element()));
    EXPECT_EQ(store_.Items().size(), 3u);
}

}  // namespace
}  // namespace KAV::test

namespace KAV::test {
namespace {

// Tiers nest as deep as the file says; a damaged or hostile file must not exhaust the
// stack while it is read, searched or freed: what lies beyond the deepest level kept goes.
TEST(StoreItemsDepth, TiersBeyondTheDeepestLevelAreLeftOutSoNoFileExhaustsTheStack) {
    const int depth = 200000;
    std::string xml = "<store>";
    // The value equals the level, counted from 1 at the outermost item, so the value of an item
    // found tells how deep it lies.
    for (int i = 1; i <= depth; ++i) xml += "<item name=\"hint\" value=\"" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i) xml += "</item>";
    // Follows the whole chain on the outermost level, to show that leaving out the deep tiers
    // doesn't end the reading of what comes after them.
    xml += "<item name=\"after\"/></store>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    KCStoreItems store;
    ASSERT_TRUE(store.LoadXml(document.document_element()));
    ASSERT_EQ(store.Items().size(), 2u);
    EXPECT_EQ(store.Items()[1]->GetString("name"), "after");

    int levels = 0;
    // Steps down through first children in a loop rather than by recursion, so the test itself
    // needs no stack for the depth.
    for (const KCStoreItem* item = store.Items()[0]; item != nullptr;
         item = item->Items().empty() ? nullptr : item->Items()[0])
        ++levels;
    EXPECT_EQ(levels, KCStoreItem::kMaxTierDepth);
    // The deepest level kept is the first whose value exceeds this amount. With three levels, for
    // instance, an amount of 2 would pass the values 1 and 2 and find 3.
    const KCStoreItem* deepest = store.FindItem("hint", KCStoreItem::kMaxTierDepth - 1);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->GetValue(), KCStoreItem::kMaxTierDepth);
    // The file does hold a tier with the next value, so finding nothing proves that it was left
    // out on loading.
    EXPECT_EQ(store.FindItem("hint", KCStoreItem::kMaxTierDepth), nullptr);
}

}  // namespace
}  // namespace KAV::test
