// Checks of the built store and offer wall windows: every card sells an item of the shipped
// catalogue and every item the store sells has its card, each card holds the widgets the store fills, the
// buy button's strip has its five frames with a grey disabled one, and every button of
// both windows clicks with a sound.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <set>
#include <string>

#include "ContentFiles.h"
#include "MountedWindows.h"
#include "engine/data/StoreItems.h"
#include "engine/windows/Window.h"
#include "game/screens/WindowOfferwall.h"
#include "game/screens/WindowShop.h"

namespace {

const char* const kShop = "data/share/main/windows Shop.xml";
const char* const kOfferwall = "data/share/main/windows Offerwall.xml";
const char* const kStore = "data/share/main/other store.xml";

class ContentShop : public content::MountedWindowsTest {
protected:
  pugi::xml_node Root(const std::string& name) {
    pugi::xml_document* document = files.Xml(name);
    EXPECT_NE(document, nullptr) << name;
    return document != nullptr ? document->document_element() : pugi::xml_node();
  }
  std::string GridFile() { return Root(kShop).child("gPages").attribute("file").value(); }
};

// The widget of that id anywhere below the node.
pugi::xml_node Widget(const pugi::xml_node& node, int id) {
  return node.find_node([id](const pugi::xml_node& n) { return n.attribute("ID").as_int(-1) == id; });
}

// Catalogue items the store window does not sell: the second chance is bought at a lost
// level's offer, and a lost level reaches the store only once it is closed, where a card
// would take the coins for nothing.
const char* const kSoldElsewhere[] = {"second_chance"};

TEST_F(ContentShop, EveryCardSellsACatalogueItemAndEveryItemSoldInTheStoreHasOne) {
  KAV::KCStoreItems catalogue;
  ASSERT_TRUE(catalogue.LoadXml(Root(kStore)));
  std::set<std::string> items;
  for (const KAV::KCStoreItem* item : catalogue.Items()) items.insert(item->GetString("name"));
  ASSERT_FALSE(items.empty());
  std::set<std::string> sold = items;
  for (const char* elsewhere : kSoldElsewhere) {
    EXPECT_TRUE(items.count(elsewhere)) << elsewhere << " is no catalogue item";
    sold.erase(elsewhere);
  }
  const pugi::xml_node grid = Root(GridFile());
  ASSERT_TRUE(grid) << GridFile();
  std::set<std::string> cards;
  for (pugi::xml_node cell : grid.children()) {
    const std::string type = cell.attribute("type").value();
    EXPECT_TRUE(sold.count(type)) << "the card " << type << " sells nothing the store may sell";
    EXPECT_TRUE(cards.insert(type).second) << "two cards of " << type;
    const std::string flag = cell.attribute("gameplayonly").value();
    EXPECT_TRUE(flag == "true" || flag == "false") << type << ": " << flag;
  }
  EXPECT_EQ(cards, sold);
  // All on one page: the store has no page number.
  EXPECT_GE(grid.attribute("cols").as_int() * grid.attribute("rows").as_int(), int(cards.size()));
}

TEST_F(ContentShop, EveryCardHoldsTheWidgetsTheStoreFills) {
  const pugi::xml_node grid = Root(GridFile());
  for (pugi::xml_node cell : grid.children()) {
    SCOPED_TRACE(cell.attribute("type").value());
    const pugi::xml_node gui = cell.child("GUI");
    ASSERT_TRUE(gui);
    EXPECT_STREQ(Widget(gui, 1).name(), "BUTTON5");
    for (int label : {2, 3, 4}) EXPECT_STREQ(Widget(gui, label).name(), "WLABEL") << label;
    EXPECT_STREQ(Widget(gui, 5).name(), "IMAGE");
    EXPECT_STREQ(Widget(gui, 6).attribute("VISIBLE").value(), "false") << "the missing marker starts hidden";
    // The price and its coin are on the button, so they go with it.
    EXPECT_TRUE(Widget(Widget(gui, 1), 4)) << "price on the buy button";
  }
}

TEST_F(ContentShop, TheBuyStripHasFiveFramesAndAGreyDisabledOne) {
  const pugi::xml_node grid = Root(GridFile());
  const std::string texture = Widget(grid.first_child().child("GUI"), 1).attribute("TEXTURE").value();
  auto bytes = files.Bytes(texture);
  ASSERT_TRUE(bytes.has_value()) << texture;
  auto image = content::DecodeImage(*bytes);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width % 5, 0);
  const int frame = image->width / 5;
  const int y = image->height / 2;
  // Red less blue in the middle of a frame.
  auto warmth = [&](int index) {
    const size_t at = (size_t(y) * size_t(image->width) + size_t(index * frame + frame / 2)) * 4;
    return int(image->rgba[at]) - int(image->rgba[at + 2]);
  };
  // Normal, hover and pressed coral; disabled grey.
  for (int index : {0, 1, 2}) EXPECT_GT(warmth(index), 0x40) << index;
  EXPECT_LT(std::abs(warmth(4)), 0x30);
}

TEST_F(ContentShop, EveryButtonOfTheStoreAndTheOfferWallClicksWithASound) {
  for (const char* window : {kShop, kOfferwall}) {
    const pugi::xml_node root = Root(window);
    std::set<int> sounded;
    for (pugi::xml_node item : root.child("sounds").children("item"))
      if (std::string(item.attribute("sound").value()) == "buttonclick") sounded.insert(item.attribute("id").as_int());
    for (pugi::xpath_node button : root.child("GUI").select_nodes(".//BUTTON5"))
      EXPECT_TRUE(sounded.count(button.node().attribute("ID").as_int())) << window << " button " << button.node().attribute("ID").value();
  }
}

TEST_F(ContentShop, TheFactoryMakesBothWindowsAndTheStoreItsCards) {
  auto* shop = dynamic_cast<gcWindow_Shop*>(windows.CreateWindowFromFile(kShop));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->name, "Shop");
  EXPECT_EQ(shop->pages->items.size(), size_t(Root(GridFile()).select_nodes("*").size()));
  for (KAV::KCPagesItem* item : shop->pages->items) EXPECT_NE(dynamic_cast<gcPagesItem_Shop*>(item), nullptr);
  auto* wall = dynamic_cast<gcWindow_Offerwall*>(windows.CreateWindowFromFile(kOfferwall));
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->name, "Offerwall");
}

}  // namespace
