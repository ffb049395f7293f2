// The shipped window list made as the game makes it (the game's registry types and its
// factory), and the screen-change cover drawn over a frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "MountedResources.h"
#include "MountedWindows.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Transform.h"
#include "engine/windows/WindowManager.h"
#include "engine/windows/WindowSimple.h"
#include "game/screens/GameWindowFactory.h"
#include "support/RenderFixture.h"

namespace {

constexpr const char* kWindowList = "data/share/main/other scenes.xml";
constexpr uint32_t kNight = 0xFF2E3A59;

class ContentWindows : public content::MountedWindowsTest {
protected:
  // Each update gets a delta of 1/30 s, so Frames(3) runs a tenth of a second of window time and
  // Frames(30) a whole second.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      KAV::gFrameDelta = 1.0f / 30.0f;
      windows.Update();
    }
  }
  // The frame starts opaque black, so black at a point means that no window changed it. The pixel
  // is read before End closes the frame.
  uint32_t DrawnAt(int x, int y) {
    Begin(0xFF000000);
    windows.Draw();
    const uint32_t pixel = Pixel(x, y);
    End();
    return pixel;
  }
};

TEST_F(ContentWindows, EveryListedWindowIsMadeOnceByItsName) {
  pugi::xml_document* list = files.Xml(kWindowList);
  ASSERT_NE(list, nullptr);
  // Only children with a "file" attribute are counted, as those are the entries that must become
  // windows.
  int listed = 0;
  for (pugi::xml_node child : list->document_element().children())
    if (child.attribute("file")) ++listed;
  ASSERT_TRUE(windows.LoadList(kWindowList));
  EXPECT_EQ(int(windows.windows.size()), listed) << "a listed file made no window";
  std::set<std::string> names;
  for (KAV::KCWindow* window : windows.windows) {
    // insert().second is false for a name already met, so two windows sharing a name fail here.
    EXPECT_TRUE(names.insert(window->name).second) << window->name << " twice";
    EXPECT_NE(window->name, "gWidnow") << "a window without \"_name\"";
  }
}

TEST_F(ContentWindows, TheFadeCoverIsAModalTopWindowThatFadesBothWays) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  KAV::KCWindow* fade = windows.FindWindow("Fade_Transition");
  ASSERT_NE(fade, nullptr);
  // typeid asks for exactly this class; a dynamic_cast would let a derived window pass too.
  EXPECT_EQ(typeid(*fade), typeid(KAV::KCWindow_Simple));
  EXPECT_TRUE(fade->modal);
  EXPECT_EQ(fade->openType, KAV::SH_FADE);
  EXPECT_EQ(fade->closeType, KAV::SH_FADE);
  for (KAV::KCWindow* window : windows.windows) {
    if (window != fade) {
      // The comparison is strict: a window sharing the cover's layer fails as well.
      EXPECT_GT(fade->layer, window->layer) << window->name << " could cover the fade";
    }
  }
}

TEST_F(ContentWindows, TheFadeCoverHidesTheWholeScreenInTheNightColourAndGoesAgain) {
  ASSERT_TRUE(windows.LoadList(kWindowList));
  ASSERT_NE(windows.Open("Fade_Transition"), nullptr);
  // The centre and four points one pixel inside the corners of a 1024 x 768 screen, so a cover
  // that is too small or off centre shows up.
  const int points[][2] = {{1, 1}, {1022, 1}, {512, 384}, {1, 766}, {1022, 766}};
  // Fading in: part way, the frame still shows through.
  Frames(3);
  // Taken 0.1 s into the fade: a cover that jumps to full strength fails the first check, one that
  // has not started fails the second.
  const uint32_t half = DrawnAt(512, 384);
  EXPECT_FALSE(KAV::test::ColorNear(half, kNight, 4)) << std::hex << half;
  EXPECT_FALSE(KAV::test::ColorNear(half, 0xFF000000, 4)) << std::hex << half;
  Frames(30);
  for (const auto& p : points) {
    const uint32_t pixel = DrawnAt(p[0], p[1]);
    EXPECT_TRUE(KAV::test::ColorNear(pixel, kNight, 2)) << p[0] << "," << p[1] << ": " << std::hex << pixel;
  }
  // Fading out: gone, and out of the open list.
  windows.FindWindow("Fade_Transition")->Hide();
  // The closing fade gets one second of updates before the window must have left the open list.
  Frames(30);
  EXPECT_EQ(windows.FindOpenWindow("Fade_Transition"), nullptr);
  for (const auto& p : points) {
    const uint32_t pixel = DrawnAt(p[0], p[1]);
    EXPECT_TRUE(KAV::test::ColorNear(pixel, 0xFF000000, 2)) << p[0] << "," << p[1] << ": " << std::hex << pixel;
  }
}

}  // namespace
