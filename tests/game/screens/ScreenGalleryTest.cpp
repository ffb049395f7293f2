// Every window of the window list opened over the title, in English and in Russian, and
// drawn: each leaves its mark on the screen. With KAVRO_GALLERY naming a folder, each
// picture is written there as WINDOW_LANGUAGE.png to be looked at
// (tests/scripts/screens_gallery.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/windows/Window.h"
#include "engine/windows/WindowManager.h"
#include "game/app/Config.h"
#include "support/ScreenFixture.h"

namespace {

// A coarse print of the drawn frame: one pixel every 16 in each direction.
std::vector<uint32_t> Print(KAV::test::ScreenFixture& screen, uint32_t (KAV::test::ScreenFixture::*pixel)(int, int)) {
  std::vector<uint32_t> print;
  for (int y = 8; y < 768; y += 16)
    for (int x = 8; x < 1024; x += 16) print.push_back((screen.*pixel)(x, y));
  return print;
}

// One test per language, so each stays well inside the per-test time even in slow builds.
class ScreenGallery : public KAV::test::ScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
  std::vector<uint32_t> Drawn() { return Print(*this, &ScreenGallery::Pixel); }
  // Everything but the title hidden at once, the title open again.
  void BackToTitle() {
    std::vector<KAV::KCWindow*> open(context().windows.openWindows.begin(), context().windows.openWindows.end());
    for (KAV::KCWindow* window : open)
      if (window->name != "Title") window->Hide(true);
    if (!IsOpen("Title")) context().windows.Open("Title", true);
    WaitIdle();
    Frames(2);
  }
};

TEST_P(ScreenGallery, EveryWindowOfTheListDrawsItsMark) {
  const char* folder = std::getenv("KAVRO_GALLERY");
  {
    const char* language = GetParam();
    // Set before the windows are made, so that what the code writes is in it too.
    this->language = language;
    edition().Set("default_player", true);
    Start();
    ASSERT_TRUE(WaitOpen("Title"));
    ASSERT_TRUE(WaitIdle());
    Frames(2);
    const std::vector<uint32_t> title = Drawn();
    std::vector<std::string> names;
    for (KAV::KCWindow* window : context().windows.windows) names.push_back(window->name);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      // The greeting window opens with the title: it is drawn in the title's own picture.
      if (name == "Title" || name == "Title_Top") continue;
      ASSERT_NE(context().windows.Open(name), nullptr);
      WaitIdle();
      Frames(2);
      EXPECT_NE(Drawn(), title) << "nothing of it drawn";
      if (folder != nullptr) {
        EXPECT_TRUE(Screenshot(std::string(folder) + "/" + name + "_" + language + ".png"));
      }
      BackToTitle();
    }
    if (folder != nullptr) {
      EXPECT_TRUE(Screenshot(std::string(folder) + "/Title_" + language + ".png"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenGallery, ::testing::Values("en", "ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
