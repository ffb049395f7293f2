// The template player as the game loads it: a profile a new player can start with, whose
// counts sit just below the store's first tiers.
#include "MountedResources.h"
#include "engine/data/StoreItems.h"
#include "game/app/GamePlayer.h"
#include "support/FakeWallClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kPlayer = "data/share/main/other player.xml";
const char* const kStore = "data/share/main/other store.xml";

class ContentPlayer : public ::testing::Test {
protected:
  void SetUp() override { files.Mount(); }
  void TearDown() override { files.Unmount(); }
  content::MountedResources files;
};

TEST_F(ContentPlayer, TheTemplateIsAPlayableProfile) {
  pugi::xml_document* document = files.Xml(kPlayer);
  ASSERT_NE(document, nullptr) << kPlayer;
  const pugi::xml_node root = document->document_element();
  // Written out, since an absent volume or cursor reads as 0 and off.
  for (const char* attribute : {"sound_volume", "music_volume", "game_cursor"})
    EXPECT_TRUE(root.attribute(attribute)) << attribute;

  gcPlayer player;
  player.LoadXml(root);
  for (const float volume : {player.soundVolume, player.musicVolume}) {
    EXPECT_GT(volume, 0.0f);
    EXPECT_LE(volume, 1.0f);
  }
  EXPECT_TRUE(player.gameCursor);
  EXPECT_EQ(player.name, L"");
  for (const char* item : {"life", "error", "hint_start"}) EXPECT_EQ(player.items.count(item), 1u) << item;
  EXPECT_GT(player.GetItemCount("life"), 0);
  EXPECT_GT(player.GetItemCount("error"), 0);
  EXPECT_EQ(player.health.count, player.GetItemCount("life"));
  EXPECT_GT(player.health.refillPeriod, 0);
  EXPECT_TRUE(player.health.refillTimes.empty());

  // A new profile loses a life and gets it back one period later.
  KAV::test::FakeWallClock clock;
  gcPlayer fresh(player);
  ASSERT_TRUE(fresh.health.LoseLife());
  clock.Advance(fresh.health.refillPeriod);
  fresh.health.Refresh();
  EXPECT_EQ(fresh.health.count, player.health.count);
}

TEST_F(ContentPlayer, TheStoresFirstTiersAreOneAboveTheTemplate) {
  gcPlayer player;
  player.LoadXml(files.Xml(kPlayer)->document_element());
  KAV::KCStoreItems store;
  ASSERT_TRUE(store.LoadXml(files.Xml(kStore)->document_element()));
  for (const char* item : {"life", "error", "hint_start"}) {
    SCOPED_TRACE(item);
    const KAV::KCStoreItem* tier = store.FindItem(item, player.GetItemCount(item));
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->GetValue(), player.GetItemCount(item) + 1);
  }
}

}  // namespace
