// The shipped options, help and credits windows: every text in every language (their page
// cells' too), a click sound on every button and box, every picture shipped, section ids
// that name buttons of their window, grids of more than one page with their page-number
// widget, and a credits close button the options' callback answers (1, never the help
// window's own close id 2).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "MountedWindows.h"

namespace {

// The trailing space belongs to the resource name, which separates folder and file by a space:
// "Options" becomes "data/share/main/windows Options.xml".
constexpr const char* kFolder = "data/share/main/windows ";

struct Shipped {
  const char* window;
  // With 0 the page count and the widget are not checked, but a grid file that the window names
  // still has its texts and pictures checked.
  int pages;  // of its grid; 0 without a page-number widget
};
const Shipped kWindows[] = {{"Options", 0},       {"Help", 0},     {"Help_Solving", 4}, {"Help_Gameplay", 3},
                            {"Help_TipsTricks", 3}, {"Credits", 2}};

class ContentOptions : public content::MountedWindowsTest {
protected:
  // Gives a null node when the resource has no document, so callers assert on the result before
  // reading it. The node is only a handle into the document and must not outlive it.
  pugi::xml_node Root(const std::string& resource) {
    pugi::xml_document* document = files.Xml(resource);
    return document != nullptr ? document->document_element() : pugi::xml_node();
  }
};

TEST_F(ContentOptions, TextsSoundsAndPicturesOfEveryWindowAndItsPages) {
  const std::map<std::string, std::string> languages[] = {files.Strings("data/en strings.xml"),
                                                          files.Strings("data/ru strings.xml")};
  // Stops here on an unread string table, which would otherwise fail once for each label below.
  for (const auto& strings : languages) ASSERT_FALSE(strings.empty());
  for (const Shipped& shipped : kWindows) {
    SCOPED_TRACE(shipped.window);
    const pugi::xml_node root = Root(kFolder + std::string(shipped.window) + ".xml");
    // An ASSERT leaves the whole test, so the windows after this one go unchecked; the EXPECTs
    // below let the loop go on.
    ASSERT_TRUE(root);
    EXPECT_EQ(std::string(root.attribute("_name").value()), shipped.window);
    // The window and its grid file, whose cells carry labels and pictures of their own.
    std::vector<pugi::xml_node> trees{root};
    // pugixml reads a missing element or attribute as an empty string, so a window without a
    // "pages" element skips the grid block.
    const std::string grid = root.child("pages").attribute("file").value();
    if (!grid.empty()) {
      const pugi::xml_node pages = Root(grid);
      ASSERT_TRUE(pages) << grid;
      trees.push_back(pages);
      if (shipped.pages > 0) {
        EXPECT_EQ(int(std::distance(pages.children("page").begin(), pages.children("page").end())), shipped.pages);
        const std::string gui = root.child("pages").attribute("gui").value();
        // The widget is searched at any depth of the window's own tree, not in the grid file: a
        // "gui" of 12 needs a PAGE_NUMBER whose ID is 12.
        EXPECT_TRUE(root.select_node((".//PAGE_NUMBER[@ID='" + gui + "']").c_str())) << "page-number widget " << gui;
      }
    }
    for (const pugi::xml_node& tree : trees) {
      for (pugi::xpath_node label : tree.select_nodes(".//WLABEL")) {
        const std::string key = label.node().attribute("TEXT").value();
        // TEXT holds a key into the string tables, and the key must be in both of them.
        for (const auto& strings : languages) EXPECT_EQ(strings.count(key), 1u) << key;
      }
      // XML names are case-sensitive, so FILE does not match the lower-case "file" of the "pages"
      // element, which names a grid and not a picture.
      for (const char* attribute : {"TEXTURE", "PROGRESS", "RUNNER", "FILE"}) {
        for (pugi::xpath_node node : tree.select_nodes((".//*[@" + std::string(attribute) + "]").c_str())) {
          const std::string picture = node.node().attribute(attribute).value();
          EXPECT_NE(files.Find(picture), nullptr) << picture;
        }
      }
    }
    std::map<std::string, std::string> sounds;
    for (pugi::xpath_node item : root.select_nodes("sounds/item"))
      sounds[item.node().attribute("id").value()] = item.node().attribute("sound").value();
    for (pugi::xpath_node control : root.select_nodes("GUI/BUTTON5 | GUI/CHECKBOX")) {
      const std::string id = control.node().attribute("ID").value();
      // A control without a sound item fails too: operator[] adds an empty string for its id,
      // which differs from "buttonclick".
      EXPECT_EQ(sounds[id], "buttonclick") << "control " << id;
    }
  }
}

TEST_F(ContentOptions, SectionSettingsNameButtonsOfTheirOwnWindow) {
  const std::map<std::string, std::set<std::string>> keys = {
      {"Help", {"gui_solving", "gui_gameplay", "gui_tips", "gui_close"}},
      {"Help_Solving", {"gui_back", "gui_close"}},
      {"Help_Gameplay", {"gui_back", "gui_close"}},
      {"Help_TipsTricks", {"gui_back", "gui_close"}},
  };
  for (const auto& [window, expected] : keys) {
    SCOPED_TRACE(window);
    const pugi::xml_node root = Root(kFolder + window + ".xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(std::string(root.attribute("_type").value()), "TWindow_HelpEx");
    std::set<std::string> found;
    std::set<std::string> ids;
    for (pugi::xml_node param : root.child("settings").children("param")) {
      found.insert(param.attribute("key").value());
      const std::string id = param.attribute("value").value();
      // insert reports false for an id already in the set, which catches two keys that point at
      // the same button.
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " named twice";
      EXPECT_TRUE(root.select_node(("GUI/BUTTON5[@ID='" + id + "']").c_str())) << param.attribute("key").value();
    }
    // Comparing whole sets fails on a missing key as well as on an extra one.
    EXPECT_EQ(found, expected);
  }
}

TEST_F(ContentOptions, TheCreditsCloseWithOneAndHaveNoHelpCloseButton) {
  const pugi::xml_node root = Root(std::string(kFolder) + "Credits.xml");
  ASSERT_TRUE(root);
  EXPECT_EQ(std::string(root.attribute("_type").value()), "GG_WINDOW_HELP");
  EXPECT_TRUE(root.select_node("GUI/BUTTON5[@ID='1']"));
  // Searches elements of any kind at any depth, unlike the line above, which accepts only a button
  // directly under GUI.
  EXPECT_FALSE(root.select_node(".//*[@ID='2']")) << "id 2 would hide the credits past the options' callback";
}

TEST_F(ContentOptions, TheOptionsCarryEveryControlOfTheirKind) {
  const pugi::xml_node root = Root(std::string(kFolder) + "Options.xml");
  ASSERT_TRUE(root);
  EXPECT_EQ(std::string(root.attribute("_type").value()), "GG_WINDOW_OPTIONS");
  struct Control {
    const char* id;
    const char* element;
  };
  const Control controls[] = {{"3", "BUTTON5"},  {"4", "BUTTON5"},      {"5", "BUTTON5"},      {"6", "BUTTON5"},
                              {"7", "CHECKBOX"}, {"8", "CHECKBOX"},     {"9", "SIMPLESLIDER"}, {"10", "SIMPLESLIDER"},
                              {"11", "WLABEL"}};
  // Id and element kind must match together: the first row looks for GUI/BUTTON5[@ID='3'], so a
  // CHECKBOX with id 3 would fail.
  for (const Control& control : controls)
    EXPECT_TRUE(root.select_node(("GUI/" + std::string(control.element) + "[@ID='" + control.id + "']").c_str()))
        << control.element << " " << control.id;
}

}  // namespace
