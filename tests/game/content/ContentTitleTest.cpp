// Checks of the built title, greeting, player list, name entry and their questions: the
// controls the code addresses by id, the settings it reads, every text a key of both
// strings files, and every button clicking with a sound.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "MountedWindows.h"

namespace {

// The trailing space matters: a resource is named as a folder, one space and a file, so
// Root("Title") asks for "data/share/main/windows Title.xml".
const char* const kWindows = "data/share/main/windows ";

class ContentTitle : public content::MountedWindowsTest {
protected:
  // A missing file is recorded as a failure but does not stop the test. The empty node returned
  // instead is harmless in pugixml: its children are empty and its attributes read as "" or 0, so
  // the checks that follow fail on their values and nothing dereferences null.
  pugi::xml_node Root(const std::string& window) {
    pugi::xml_document* document = files.Xml(kWindows + window + ".xml");
    EXPECT_NE(document, nullptr) << window;
    return document != nullptr ? document->document_element() : pugi::xml_node();
  }
};

// The widget of that id anywhere below the node.
pugi::xml_node Widget(const pugi::xml_node& node, int id) {
  // The default of -1 keeps a node without an ID from matching a real id, 0 included. The search
  // goes through the descendants and not the node itself, and gives an empty node, which tests as
  // false, when nothing matches.
  return node.find_node([id](const pugi::xml_node& n) { return n.attribute("ID").as_int(-1) == id; });
}

TEST_F(ContentTitle, EachWindowHasItsTypeAndTheControlsItsCodeAddresses) {
  struct Control {
    int id;
    // Null means only that the id must exist, whatever element carries it.
    const char* element;
  };
  struct Case {
    const char* window;
    const char* type;
    std::vector<Control> controls;
  };
  const Case cases[] = {
      {"Title", "GG_WINDOW_TITLE", {{1, "BUTTON5"}, {2, "BUTTON5"}, {3, "BUTTON5"}}},
      {"Title_Top", "GG_WINDOW_TITLE_TOP", {{1, nullptr}}},
      {"Players", "GG_WINDOW_PLAYERS", {{4, "LISTBOX"}, {5, "BUTTON5"}, {6, "BUTTON5"}, {8, "BUTTON5"}, {9, "BUTTON5"}}},
      {"Players_EditBox", "G_WINDOW_EDITBOX", {{2, "LINEBOX"}, {3, "BUTTON5"}, {4, "BUTTON5"}, {5, "WLABEL"}}},
      {"Players_Confirm_Del", "GG_WINDOW_CONFIRM_EX", {{2, "WLABEL"}, {3, "BUTTON5"}, {4, "BUTTON5"}}},
      {"Confirm_Exit", "G_WINDOW_CONFIRM", {{2, "WLABEL"}, {3, "BUTTON5"}, {4, "BUTTON5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const pugi::xml_node root = Root(c.window);
    EXPECT_STREQ(root.attribute("_type").value(), c.type);
    EXPECT_STREQ(root.attribute("_name").value(), c.window);
    // Each lookup starts at the GUI child, so an id used elsewhere in the window's file does not
    // count as a control.
    for (const Control& control : c.controls) {
      const pugi::xml_node widget = Widget(root.child("GUI"), control.id);
      // This assertion leaves the whole test, so after one missing control the windows later in
      // the table are not checked in that run.
      ASSERT_TRUE(widget) << "no control " << control.id;
      if (control.element != nullptr) {
        EXPECT_STREQ(widget.name(), control.element) << control.id;
      }
    }
  }
  // The change-player line's click id is no control of the greeting window.
  EXPECT_FALSE(Widget(Root("Title_Top").child("GUI"), 2));
}

TEST_F(ContentTitle, TheListHoldsEightNamesAndEveryNameEntryTakesTwentyCharacters) {
  const pugi::xml_node list = Widget(Root("Players").child("GUI"), 4);
  // An absent attribute reads as 0, so dropping it from the file fails here just as a wrong number
  // does.
  EXPECT_EQ(list.attribute("MAX_ROW").as_int(), 8);
  EXPECT_EQ(list.attribute("DRAW_COUNT").as_int(), 8);
  EXPECT_EQ(Widget(Root("Players_EditBox").child("GUI"), 2).attribute("MAXLEN").as_int(), 20);
  const pugi::xml_node settings = Root("Players_EditBox").child("settings");
  EXPECT_STREQ(settings.attribute("text_color").value(), "FF2B2D42");    // ink
  EXPECT_STREQ(settings.attribute("text_color_error").value(), "FFE63946");  // berry
}

TEST_F(ContentTitle, TheGreetingAndTheDeleteQuestionNameListedFonts) {
  const pugi::xml_node top = Root("Title_Top").child("settings");
  EXPECT_STREQ(top.attribute("text_color_highlight").value(), "FFFFD166");
  struct Style {
    const char* element;
    const char* font;
  };
  for (const Style s : {Style{"font_big", "big"}, Style{"font_med", "medium"}}) {
    SCOPED_TRACE(s.element);
    EXPECT_STREQ(top.child(s.element).attribute("fntName").value(), s.font);
    // The name has to match a font file too: "big" must resolve to "data/share/font big.xml", or
    // the style would name a font with no description behind it.
    EXPECT_TRUE(files.Xml(std::string("data/share/font ") + s.font + ".xml") != nullptr) << "no such font";
  }
  EXPECT_STREQ(Root("Players_Confirm_Del").child("settings").attribute("font_extra_text").value(), "medium");
}

TEST_F(ContentTitle, EveryTextIsAKeyOfBothStringsFilesAndEveryButtonClicksWithASound) {
  // One key-to-text map for each language; the last loops run over both, so a text added to one
  // language alone is caught.
  const std::map<std::string, std::string> languages[] = {files.Strings("data/en strings.xml"),
                                                          files.Strings("data/ru strings.xml")};
  // Texts the code reads by key besides the labels.
  std::vector<std::string> keys = {"label_change_player", "label_hello_player", "label_hello_player_with_name"};
  // The ids listed here must click even when they are not buttons: the list box 4 of Players, and
  // id 2 of Title_Top, which has a sound although no widget carries it.
  struct Clickable {
    const char* window;
    std::vector<int> ids;
  };
  const Clickable clickables[] = {{"Title", {1, 2, 3}},        {"Title_Top", {2}},
                                  {"Players", {4, 5, 6, 8, 9}},   {"Players_EditBox", {3, 4}},
                                  {"Players_Confirm_Del", {3, 4}}, {"Confirm_Exit", {3, 4}}};
  for (const Clickable& c : clickables) {
    SCOPED_TRACE(c.window);
    const pugi::xml_node root = Root(c.window);
    // Label texts join the fixed keys and are checked after all windows are read. A label without
    // TEXT adds an empty string, which the key loop reports.
    for (const pugi::xpath_node& label : root.select_nodes(".//WLABEL")) keys.push_back(label.node().attribute("TEXT").value());
    // Built afresh for each window, as ids repeat between windows. If an id is listed twice, the
    // later item wins. Looking up an id with no item yields an empty string, so the comparison
    // fails and nothing is thrown.
    std::map<int, std::string> sounds;
    for (pugi::xml_node item : root.child("sounds").children("item"))
      sounds[item.attribute("id").as_int()] = item.attribute("sound").value();
    for (int id : c.ids) EXPECT_EQ(sounds[id], "buttonclick") << "control " << id;
    // This second pass starts from the layout, so a button added to a window without a sound fails
    // even if nobody extends the id table above.
    for (const pugi::xpath_node& button : root.select_nodes(".//BUTTON5"))
      EXPECT_EQ(sounds[button.node().attribute("ID").as_int()], "buttonclick")
          << "button " << button.node().attribute("ID").value();
  }
  for (const std::string& key : keys) {
    EXPECT_FALSE(key.empty());
    // A map holds a key at most once, so the count is 1 when the language has the text and 0 when
    // it does not. A key gathered twice is merely checked twice.
    for (const auto& language : languages) EXPECT_EQ(language.count(key), 1u) << key;
  }
  // The player's name goes in at %s, so a translation that drops it would greet nobody by name.
  for (const auto& language : languages)
    EXPECT_NE(language.at("label_hello_player_with_name").find("%s"), std::string::npos)
        << "the greeting has no place for the name";
}

}  // namespace
