// The shipped trophy screen and bars: one grid card per trophy of the made trophy list and
// no card without one, the note's period as the template player's, and the windows made by
// the game's factory with the widgets their code reads.
#include "MountedResources.h"
#include "MountedWindows.h"
#include "engine/data/Trophies.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/PageNumber.h"
#include "engine/render/FontList.h"
#include "engine/render/Font.h"
#include "engine/render/FontStyle.h"
#include "engine/runtime/TextConvert.h"
#include "engine/windows/WindowManager.h"
#include "game/app/GamePlayer.h"
#include "game/screens/WindowBarHealth.h"
#include "game/screens/WindowBarMoney.h"
#include "game/screens/WindowTrophy.h"
#include "game/screens/WindowTrophyGet.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// The part before the space is the folder and the part after it the file, as in the other resource
// names here.
const char* const kGrid = "data/share/main/windows trophy_grid.xml";
const char* const kTrophies = "data/share/main/other trophies.xml";
const char* const kPlayer = "data/share/main/other player.xml";
const char* const kLanguages[] = {"data/en strings.xml", "data/ru strings.xml"};

class ContentTrophyScreen : public content::MountedWindowsTest {};

// The match is proved from both sides: each card must name a listed trophy, and each listed trophy
// must have been counted exactly once.
TEST_F(ContentTrophyScreen, EveryTrophyHasOneCardAndEveryCardATrophy) {
  pugi::xml_document* grid = files.Xml(kGrid);
  pugi::xml_document* list = files.Xml(kTrophies);
  ASSERT_NE(grid, nullptr) << kGrid;
  ASSERT_NE(list, nullptr) << kTrophies;
  std::set<std::string> trophies;
  for (pugi::xml_node trophy : list->document_element().children("trophy"))
    trophies.insert(trophy.attribute("name").value());
  // With an empty list the closing loop would have nothing to compare and could not fail, so the
  // test stops here.
  ASSERT_FALSE(trophies.empty());
  std::map<std::string, int> cards;
  for (pugi::xml_node cell : grid->document_element().children()) {
    // pugixml also returns comments and text as children; only elements are cards.
    if (cell.type() != pugi::node_element) continue;
    // Stays empty when the card has no "trophy" param, and the lookup below then fails with an
    // empty name in its message.
    std::string named;
    for (pugi::xml_node param : cell.child("property").children("param"))
      if (std::string(param.attribute("key").value()) == "trophy") named = param.attribute("value").value();
    EXPECT_EQ(trophies.count(named), 1u) << "a card names no trophy: \"" << named << "\"";
    ++cards[named];
  }
  // A trophy without a card reads as 0 and one with two cards as 2, so both a gap and a duplicate
  // fail.
  for (const std::string& trophy : trophies) EXPECT_EQ(cards[trophy], 1) << trophy;
}

TEST_F(ContentTrophyScreen, TheHeartNoteSaysTheTemplatePlayersPeriod) {
  pugi::xml_document* document = files.Xml(kPlayer);
  ASSERT_NE(document, nullptr);
  gcPlayer player;
  player.LoadXml(document->document_element());
  // Zero has to be ruled out separately, because it would pass the whole-minute check that
  // follows.
  ASSERT_GT(player.health.refillPeriod, 0);
  // The division below drops any remainder. A period of 1800 gives "30", while 1830 would also
  // give "30" and hide the odd half minute, so it is refused here.
  ASSERT_EQ(player.health.refillPeriod % 60, 0) << "the note counts whole minutes";
  const std::string minutes = std::to_string(player.health.refillPeriod / 60);
  for (const char* language : kLanguages) {
    const std::map<std::string, std::string> strings = files.Strings(language);
    ASSERT_EQ(strings.count("feedback_heart"), 1u) << language;
    std::smatch number;
    const std::string& text = strings.at("feedback_heart");
    // Finds the first run of digits in the text, so the minutes must come before any other number
    // in the note. The match points into the text, which therefore has to outlive it.
    ASSERT_TRUE(std::regex_search(text, number, std::regex("[0-9]+"))) << language << ": " << text;
    // Compared as text, so "05" would not pass for "5".
    EXPECT_EQ(number.str(), minutes) << language << ": " << text;
  }
}

TEST_F(ContentTrophyScreen, TheEarnedWindowsTextsUseListedFonts) {
  KAV::KCFontList fonts;
  ASSERT_TRUE(fonts.LoadXml("data/share/font fonts.xml"));
  pugi::xml_document* window = files.Xml("data/share/main/windows Trophy_Get.xml");
  ASSERT_NE(window, nullptr);
  const pugi::xml_node settings = window->document_element().child("settings");
  // Both centred on the panel, which the window's background is.
  const float panelWidth = float(window->document_element().child("background").attribute("SIZE").as_int());
  ASSERT_GT(panelWidth, 0.0f);
  pugi::xml_document* list = files.Xml(kTrophies);
  ASSERT_NE(list, nullptr);
  // Each style is read through the engine's own reader against the loaded font list, then every
  // trophy text drawn in it is measured in both languages.
  for (const char* style : {"fontTitle", "fontDescription"}) {
    KAV::KCFontStyle read;
    EXPECT_TRUE(read.ReadXml(settings.child(style), &fonts)) << style;
    EXPECT_TRUE(settings.child(style).attribute("shift")) << style;
    EXPECT_EQ(read.hotSpot, KAV::HS_MID) << style;
    // The checks above do not stop the test, so a style without a font is skipped here before its
    // font is used for measuring.
    if (read.font == nullptr) continue;
    // The title shows the trophy's name and the description its desc; both attributes hold keys
    // into the strings files, not the texts themselves.
    const char* key = std::string(style) == "fontTitle" ? "name" : "desc";
    for (const char* language : kLanguages) {
      const std::map<std::string, std::string> strings = files.Strings(language);
      for (pugi::xml_node trophy : list->document_element().children("trophy")) {
        // A key absent from the language is measured as an empty text here;
        // EveryTitleAndDescriptionFitsItsCard is the test that insists on the key.
        const std::string& text = strings.count(trophy.attribute(key).value()) ? strings.at(trophy.attribute(key).value()) : "";
        // A centred line spreads equally to both sides, so 32 off the width leaves 16 at each
        // edge: on a panel 500 wide a line may reach 468.
        EXPECT_LE(float(read.font->LineWidth(KAV::Utf8ToWide(text))), panelWidth - 32.0f) << language << ": " << text;
      }
    }
  }
}

// A card's title starts at its label and ends before the bonus coin, its description ends
// inside the card. Both languages, every trophy.
TEST_F(ContentTrophyScreen, EveryTitleAndDescriptionFitsItsCard) {
  KAV::KCFontList fonts;
  ASSERT_TRUE(fonts.LoadXml("data/share/font fonts.xml"));
  pugi::xml_document* grid = files.Xml(kGrid);
  pugi::xml_document* list = files.Xml(kTrophies);
  ASSERT_TRUE(grid && list);
  // The first card's layout stands for all of them: positions and fonts are read from it alone,
  // then every trophy's texts are measured against it.
  const pugi::xml_node cell = grid->document_element().first_child();
  const float halfWidth = float(cell.attribute("size").as_int()) / 2.0f;  // "740 100" reads 740
  auto widget = [&cell](const char* kind, int id) {
    return cell.find_node([kind, id](const pugi::xml_node& node) {
      return std::string(node.name()) == kind && node.attribute("ID").as_int(-1) == id;
    });
  };
  // Cuts the font's name out of the resource name: the part after the first space is "medium.xml",
  // and up to the dot it is "medium", the name the font list is searched by.
  auto font = [&fonts](const pugi::xml_node& node) {
    std::string name = node.attribute("FONT").value();  // "data/share/font medium.xml"
    name = name.substr(name.find(' ') + 1);
    return fonts.Find(name.substr(0, name.find('.')));
  };
  const pugi::xml_node title = widget("WLABEL", 2), description = widget("WLABEL", 3), coin = widget("IMAGE", 11);
  ASSERT_TRUE(title && description && coin);
  // Both start at their position.
  EXPECT_EQ(title.attribute("HOT_SPOT").as_int(), 3);
  EXPECT_EQ(description.attribute("HOT_SPOT").as_int(), 3);
  KAV::KCFont* titleFont = font(title);
  KAV::KCFont* descriptionFont = font(description);
  ASSERT_TRUE(titleFont && descriptionFont);
  // std::stof reads the leading number of a position, its x, and stops at the space. With the coin
  // at 300 and the title at -250, the room is 300 - 24 + 250 = 526.
  const float titleRoom = std::stof(coin.child_value("POSITION")) - 24.0f - std::stof(title.child_value("POSITION"));
  // Positions count from the card's middle, so its right edge lies at half the width. For a width
  // of 740 and a description at -250, the room is 370 - 10 + 250 = 610.
  const float descriptionRoom = halfWidth - 10.0f - std::stof(description.child_value("POSITION"));
  for (const char* language : kLanguages) {
    const std::map<std::string, std::string> strings = files.Strings(language);
    for (pugi::xml_node trophy : list->document_element().children("trophy")) {
      const std::string name = trophy.attribute("name").value(), desc = trophy.attribute("desc").value();
      // Checked before the texts are fetched, since at() throws on an absent key.
      ASSERT_TRUE(strings.count(name) && strings.count(desc)) << language << " " << name;
      EXPECT_LE(float(titleFont->LineWidth(KAV::Utf8ToWide(strings.at(name)))), titleRoom)
          << language << ": " << strings.at(name);
      EXPECT_LE(float(descriptionFont->LineWidth(KAV::Utf8ToWide(strings.at(desc)))), descriptionRoom)
          << language << ": " << strings.at(desc);
    }
  }
}

TEST_F(ContentTrophyScreen, TheWindowsAreTheGamesOwnWithTheWidgetsTheyRead) {
  // The list has to be loaded first; the lookups below search the windows it made.
  ASSERT_TRUE(windows.LoadList("data/share/main/other scenes.xml"));
  // The cast gives null both when no window has the name and when the window is of another class,
  // so one null check on each pointer covers both cases.
  auto* heart = dynamic_cast<gcWindow_BarHealth*>(windows.FindWindow("Heart"));
  auto* coins = dynamic_cast<gcWindow_BarMoney*>(windows.FindWindow("Sumie"));
  auto* trophies = dynamic_cast<gcWindow_Trophy*>(windows.FindWindow("Trophy"));
  auto* earned = dynamic_cast<gcWindow_TrophyGet*>(windows.FindWindow("Trophy_Get"));
  ASSERT_NE(heart, nullptr);
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(trophies, nullptr);
  ASSERT_NE(earned, nullptr);
  // These two only have to exist; no class of their own is asked for.
  for (const char* name : {"FeedBack_Heart", "Trophy_Title"}) EXPECT_NE(windows.FindWindow(name), nullptr) << name;
  EXPECT_NE(heart->livesLabel, nullptr);
  EXPECT_NE(heart->countdownLabel, nullptr);
  EXPECT_NE(coins->moneyLabel, nullptr);
  EXPECT_NE(coins->starsLabel, nullptr);
  EXPECT_NE(earned->image, nullptr);
  EXPECT_NE(earned->bonusLabel, nullptr);
  EXPECT_GT(earned->titleShift.y, 0.0f);
  // y grows downwards, so the larger shift is the lower text.
  EXPECT_GT(earned->descriptionShift.y, earned->titleShift.y) << "the description below the title";
  EXPECT_NE(trophies->grid.pageNumber, nullptr) << "the arrows turn the trophy pages";
  // With a single page the arrows would have nothing to turn to.
  EXPECT_GT(trophies->grid.pageCount, 1);
  for (KAV::KCPagesItem* cell : trophies->grid.items) {
    // A cell of another class stops the test, as does one without a gui, because the widget search
    // below goes through the gui's root.
    ASSERT_NE(dynamic_cast<gcPagesItem_Trophy*>(cell), nullptr);
    ASSERT_NE(cell->gui, nullptr);
    // Ids 0 to 4, both ends included, are looked up in every card, not just the first.
    for (int id = 0; id <= 4; ++id) EXPECT_NE(cell->gui->root->FindChildById(id), nullptr) << "widget " << id;
  }
}

}  // namespace
