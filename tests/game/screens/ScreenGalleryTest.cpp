// Every window of the window list opened over the title, in English and in Russian, and
// drawn: each leaves its mark on the screen. With KAVRO_GALLERY naming a folder, each
// picture is written there as WINDOW_LANGUAGE.png to be looked at
// (tests/scripts/screens_gallery.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/data/Localization.h"
#include "engine/data/StringTable.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/Label.h"
#include "engine/runtime/TextConvert.h"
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

void Relabel(KAV::KC_GUI_OBJECT* widget, const std::map<std::string, std::string>& keyOf,
             const KAV::KCStringTable& strings) {
  if (widget == nullptr) return;
  if (widget->kind == KAV::GK_WLABEL) {
    auto* label = static_cast<KAV::KC_GUI_WLABEL*>(widget);
    auto key = keyOf.find(KAV::WideToUtf8(label->text));
    if (key != keyOf.end()) label->SetText(strings.Find(key->second));
  }
  for (KAV::KC_GUI_OBJECT* child : widget->children) Relabel(child, keyOf, strings);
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
    // The strings load with the configuration, before the fixture's settings: the language
    // is switched once the game has loaded, before any window shows.
    const std::string wanted = language;
    afterLoading = [this, wanted](KAV::test::ScreenFixture&) {
      gcContext& context = this->context();
      // The windows were localised as they were made: each label's text back to its key
      // through the loaded table, then to the wanted language's text.
      std::map<std::string, std::string> keyOf;
      for (const auto& entry : context.strings.entries) keyOf.emplace(entry->text, entry->key);
      const pugi::xml_document* strings = context.localization.SetLanguage(wanted);
      ASSERT_NE(strings, nullptr) << wanted;
      context.strings.Clear();
      ASSERT_GT(context.strings.LoadWorkbook(strings), 0) << wanted;
      for (KAV::KCWindow* window : context.windows.windows) Relabel(window->gui->root, keyOf, context.strings);
    };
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
