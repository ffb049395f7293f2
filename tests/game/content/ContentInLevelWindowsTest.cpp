// The shipped windows over a running level: their texts in every language, a click sound
// on every button, the start card's tips, and what they draw: cream cards over a dimmed
// screen, the rating ribbon by mistakes and the earned stars turning gold one after another.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MountedWindows.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/runtime/FrameTimer.h"
#include "game/gameplay/LevelResult.h"
#include "game/screens/WindowGameFinish.h"

namespace {

constexpr const char* kWindowList = "data/share/main/other scenes.xml";
constexpr const char* kFolder = "data/share/main/windows ";
constexpr float kFrameDelta = 1.0f / 60.0f;
constexpr uint32_t kNight = 0xFF2E3A59;

struct Card {
  const char* window;
  int width;   // of its cream card, centred on the screen
  int height;
};
const Card kCards[] = {{"GP_Start", 760, 360},
                       {"GP_Menu", 560, 520},
                       {"GP_Finish", 760, 640},
                       {"Tutorial_Finish", 760, 640},
                       {"Confirm_Restart_Level", 560, 300},
                       {"Confirm_Restart_Level_Tutor", 560, 300},
                       {"Confirm_Close_Lvl", 560, 300},
                       {"Confirm_Close_Lvl_Tutor", 560, 300},
                       {"Confirm_Restart_In_Finish", 560, 300}};

// Channel c (16 red, 8 green, 0 blue) of an ARGB pixel.
int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// The earned half of the star picture is gold, the other a cool grey.
bool IsGold(uint32_t pixel) { return Channel(pixel, 16) > 230 && Channel(pixel, 0) < 180; }
bool IsGrey(uint32_t pixel) {
  return Channel(pixel, 0) > 200 && Channel(pixel, 16) < 230 && Channel(pixel, 16) > 180;
}

class InLevelCards : public content::MountedWindowsTest {
protected:
  pugi::xml_node Root(const std::string& window) {
    pugi::xml_document* document = files.Xml(kFolder + window + ".xml");
    return document != nullptr ? document->document_element() : pugi::xml_node();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      KAV::gFrameDelta = kFrameDelta;
      windows.Update();
    }
  }
  // The windows drawn over a frame cleared to the night colour.
  uint32_t DrawnAt(int x, int y) {
    Begin(kNight);
    windows.Draw();
    const uint32_t pixel = Pixel(x, y);
    End();
    return pixel;
  }
  // Opens the window and steps until its show has ended.
  KAV::KCWindow* OpenShown(const std::string& name) {
    KAV::KCWindow* window = windows.Open(name);
    for (int i = 0; window != nullptr && i < 600 && window->inTransition; ++i) Frames(1);
    return window;
  }
};

TEST_F(InLevelCards, EveryTextIsInEveryLanguageAndEveryButtonClicks) {
  const std::map<std::string, std::string> languages[] = {files.Strings("data/en strings.xml"),
                                                          files.Strings("data/ru strings.xml")};
  for (const std::map<std::string, std::string>& strings : languages) ASSERT_FALSE(strings.empty());
  for (const Card& card : kCards) {
    SCOPED_TRACE(card.window);
    const pugi::xml_node root = Root(card.window);
    ASSERT_TRUE(root);
    EXPECT_EQ(std::string(root.attribute("_name").value()), card.window);
    std::vector<std::string> keys;
    for (pugi::xpath_node label : root.select_nodes(".//WLABEL")) {
      const std::string text = label.node().attribute("TEXT").value();
      if (text != "-") keys.push_back(text);  // "-" stands until the window fills it
    }
    if (std::string(card.window) == "GP_Start")
      for (pugi::xpath_node tip : root.select_nodes("settings/param")) keys.push_back(tip.node().attribute("value").value());
    EXPECT_FALSE(keys.empty());
    for (const std::string& key : keys)
      for (const std::map<std::string, std::string>& strings : languages) EXPECT_EQ(strings.count(key), 1u) << key;
    std::map<std::string, std::string> sounds;
    for (pugi::xpath_node item : root.select_nodes("sounds/item"))
      sounds[item.node().attribute("id").value()] = item.node().attribute("sound").value();
    int buttons = 0;
    for (pugi::xpath_node button : root.select_nodes(".//BUTTON5")) {
      ++buttons;
      EXPECT_EQ(sounds[button.node().attribute("ID").value()], "buttonclick") << "button " << button.node().attribute("ID").value();
    }
    EXPECT_GE(buttons, 1);
  }
}

TEST_F(InLevelCards, TheStartCardCarriesOneEntryMoreThanItsTipsRepeatingTheFirst) {
  const pugi::xml_node settings = Root("GP_Start").child("settings");
  std::vector<std::string> entries;
  for (pugi::xml_node param : settings.children("param")) {
    // Keys "0", "1", ... in order: the draw reads an entry by its index's decimal text.
    EXPECT_EQ(std::string(param.attribute("key").value()), std::to_string(entries.size()));
    entries.push_back(param.attribute("value").value());
  }
  // The draw picks 0 to n - 2 of n entries: the last one only makes the last tip reachable.
  ASSERT_GE(entries.size(), 9u) << "at least eight tips and the repeat";
  EXPECT_EQ(entries.back(), entries.front());
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    for (std::size_t j = i + 1; j + 1 < entries.size(); ++j) EXPECT_NE(entries[i], entries[j]) << i << " and " << j;
}

TEST_F(InLevelCards, EachCardIsCreamOverTheScreenDimmedTowardsTheNight) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  // 40 % of the dim colour #26304B over the night colour the frame is cleared to.
  constexpr uint32_t kDimmedNight = 0xFF2B3753;
  EXPECT_TRUE(KAV::test::ColorNear(DrawnAt(20, 20), kNight, 1)) << "nothing open yet";
  for (const Card& card : kCards) {
    SCOPED_TRACE(card.window);
    KAV::KCWindow* window = OpenShown(card.window);
    ASSERT_NE(window, nullptr);
    const int left = (1024 - card.width) / 2, top = (768 - card.height) / 2;
    // Inside the card, clear of its widgets: its left margin half way down.
    const uint32_t inside = DrawnAt(left + 16, 384);
    EXPECT_TRUE(KAV::test::ColorNear(inside, 0xFFFFF7EC, 3)) << std::hex << inside;
    for (const auto& [x, y] : {std::pair{8, 8}, std::pair{1015, 759}, std::pair{left - 8, 384}, std::pair{512, top - 8}}) {
      const uint32_t outside = DrawnAt(x, y);
      EXPECT_TRUE(KAV::test::ColorNear(outside, kDimmedNight, 3)) << x << "," << y << ": " << std::hex << outside;
    }
    window->Hide(true);
    Frames(2);
  }
}

TEST_F(InLevelCards, ThePauseMenuShowsRestartGreyWithoutALife) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  // Without a player there is no life to spend.
  ASSERT_NE(OpenShown("GP_Menu"), nullptr);
  const uint32_t resume = DrawnAt(432, 270), restart = DrawnAt(432, 340);
  EXPECT_GT(Channel(resume, 16) - Channel(resume, 0), 80) << std::hex << resume << " is not coral";
  EXPECT_LT(std::abs(Channel(restart, 16) - Channel(restart, 0)), 40) << std::hex << restart << " is not grey";
}

class FinishStars : public InLevelCards, public ::testing::WithParamInterface<const char*> {};

TEST_P(FinishStars, RatingByMistakesAndTheEarnedStarsTurnGoldOneStarTimeApart) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  auto* finish = dynamic_cast<gcWindow_GameFinish*>(windows.FindWindow(GetParam()));
  ASSERT_NE(finish, nullptr);
  const int starTime = int(finish->settings.Get("star_time").GetFloat() / kFrameDelta + 0.5f);
  ASSERT_GT(starTime, 6);
  const int starX[] = {392, 512, 632}, starY[] = {204, 192, 204};
  struct Case {
    int errors;
    int stars;
    uint32_t ribbon;  // the rating ribbon's face
  };
  for (const Case& c : {Case{0, 3, 0xFFFFD166}, Case{1, 2, 0xFFFF8A5B}, Case{5, 1, 0xFF3FB8AF}}) {
    SCOPED_TRACE(c.errors);
    gcLevelResult result;
    result.errors = c.errors;
    finish->SetResult(&result);
    ASSERT_NE(OpenShown(GetParam()), nullptr);
    // The ribbon's face left of its small stars.
    const uint32_t ribbon = DrawnAt(452, 300);
    EXPECT_TRUE(KAV::test::ColorNear(ribbon, c.ribbon, 3)) << std::hex << ribbon;
    // Star i turns gold i star times after the show (the bots start on the next update and
    // their delays add up in frame steps: two frames of slack); not before, and never
    // when not earned.
    int frame = 0;
    for (int check : {2, starTime - 2, starTime + 2, 2 * starTime - 2, 2 * starTime + 2, 3 * starTime}) {
      Frames(check - frame);
      frame = check;
      Begin(kNight);
      windows.Draw();
      for (int i = 0; i < 3; ++i) {
        const uint32_t pixel = Pixel(starX[i], starY[i]);
        if (i < c.stars && frame >= i * starTime + 2) {
          EXPECT_TRUE(IsGold(pixel)) << "star " << i << " at frame " << frame << ": " << std::hex << pixel;
        } else if (i >= c.stars || frame <= i * starTime - 2) {
          EXPECT_TRUE(IsGrey(pixel)) << "star " << i << " at frame " << frame << ": " << std::hex << pixel;
        }
      }
      End();
    }
    finish->Hide(true);
    Frames(2);
    finish->result = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(BothFinishWindows, FinishStars, ::testing::Values("GP_Finish", "Tutorial_Finish"));

}  // namespace
