// The shipped packs as the pack manager reads them: every grid cell of a normal pack
// is a level file, and the tutorial packs come first in their own list.
#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/data/PackManager.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/gui/Label.h"
#include "engine/runtime/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The built Resources folder as the start-up directory; the pack manager loads the groups.
class ContentPacksTest : public ::testing::Test {
protected:
  void SetUp() override { files.Open(); }
  void TearDown() override { files.Unmount(); }
  content::MountedResources files;
};

TEST_F(ContentPacksTest, EveryShippedPackLoadsWithNamedLevels) {
  KAV::KCPackManager manager;
  ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
  EXPECT_FALSE(manager.GetPacks(KAV::PACK_NORMAL).empty());
  EXPECT_FALSE(manager.GetPacks(KAV::PACK_TUTORIAL).empty());
  for (int type : {KAV::PACK_NORMAL, KAV::PACK_TUTORIAL}) {
    for (KAV::KCPack& pack : manager.GetPacks(type)) {
      EXPECT_GT(pack.LevelCount(), 0u) << pack.GetFolder();
      for (size_t i = 0; i < pack.LevelCount(); ++i) {
        EXPECT_NE(pack.GetLevel(i)->GetProperty("name").GetString(), "empty") << pack.GetFolder() << " " << i;
      }
    }
  }
  manager.UnloadAll();
}

// The pack and level cards as the selection screens read them: every widget id a card's
// properties name is in its own widget tree, the score, required-stars and number widgets are
// labels, and the three stars from gui_star on are pictures.
TEST_F(ContentPacksTest, EveryCardHoldsTheWidgetsItsPropertiesName) {
  KAV::KCPackManager manager;
  ASSERT_TRUE(manager.LoadAll(nullptr, "pack.xml"));
  enum Kind { Any, Label, Picture };
  const auto widget = [](KAV::KCPagesItem& card, const std::string& key, int offset, Kind kind,
                         const std::string& where) {
    int id = 0;
    ASSERT_TRUE(KAV::TryParseInt(card.GetProperty(key).GetString(), id)) << where << " has no " << key;
    ASSERT_NE(card.gui, nullptr) << where;
    KAV::KC_GUI_OBJECT* w = card.gui->root->FindChildById(id + offset);
    ASSERT_NE(w, nullptr) << where << ": " << key << " " << id << "+" << offset << " is no widget of the card";
    if (kind == Label) {
      EXPECT_NE(dynamic_cast<KAV::KC_GUI_WLABEL*>(w), nullptr) << where << ": " << key << " is no label";
    } else if (kind == Picture) {
      EXPECT_NE(dynamic_cast<KAV::KC_GUI_IMAGE*>(w), nullptr) << where << ": " << key << " is no picture";
    }
  };
  for (int type : {KAV::PACK_NORMAL, KAV::PACK_TUTORIAL}) {
    for (KAV::KCPack& pack : manager.GetPacks(type)) {
      const std::string where = pack.GetFolder();
      for (const char* key : {"gui_active", "gui_open", "gui_close"}) widget(pack, key, 0, Any, where);
      for (const char* key : {"gui_score", "gui_required"}) widget(pack, key, 0, Label, where);
      ASSERT_GT(pack.LevelCount(), 0u) << where;
      for (size_t i = 0; i < pack.LevelCount(); ++i) {
        KAV::KCLevel& level = *pack.GetLevel(i);
        const std::string at = where + " level " + std::to_string(i + 1);
        for (const char* key : {"gui_active", "gui_open", "gui_close"}) widget(level, key, 0, Any, at);
        widget(level, "gui_number", 0, Label, at);
        for (int k = 0; k < 3; ++k) widget(level, "gui_star", k, Picture, at);
      }
    }
  }
  manager.UnloadAll();
}

}  // namespace
