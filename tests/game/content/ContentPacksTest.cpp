// The shipped packs as the pack manager reads them: every grid cell of a normal pack
// is a level file, and the tutorial packs come first in their own list.
#include "ContentFiles.h"
#include "engine/data/PackManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ContentPacksTest, EveryShippedPackLoadsWithNamedLevels) {
  namespace fs = std::filesystem;
  const fs::path saved = fs::current_path();
  fs::current_path(KAVRO_BINARY_DIR);
  KAV::KCFileSystem::Shutdown();
  KAV::KCFileSystem::Get();
  KAV::KCRepository* savedRepository = KAV::gRepository;
  KAV::gRepository = new KAV::KCRepository();
  {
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
  KAV::CollectUnusedResources();
  delete KAV::gRepository;
  KAV::gRepository = savedRepository;
  KAV::KCFileSystem::Shutdown();
  fs::current_path(saved);
}

}  // namespace
