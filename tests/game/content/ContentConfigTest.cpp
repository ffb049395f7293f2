// The shipped settings read through the configuration as the game reads them: the
// edition resolves, every resource the edition and gameplay settings name is there, the
// sound file has both groups, the side bars' art loads, and the save folder names are
// plain folder names.
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stdlib.h>

#include <set>
#include <string>

#include "MountedResources.h"
#include "engine/render/Render.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Repository.h"
#include "game/app/Config.h"
#include "support/RenderFixture.h"
#include "support/TempFolder.h"

namespace {

// Settings whose resources arrive later; reported while missing, never a failure.
const std::set<std::string> kStillToCome = {"scenes",          "check_mode",    "hint_button", "pause_button",
                                            "store_button",    "reset_selection"};

// Edition keys that are not resource names.
const std::set<std::string> kNotResources = {
    "type",    "platform", "pack_item", "tutorial_postfix",        "gameplay_ad",      "heart",
    "free",    "default_player",        "unlock_pack_immediately", "pack_logic_stars", "run_if_url_lost",
    "url_file", "run_if_exe_lost",      "exe_file"};

class ContentConfig : public KAV::test::RenderFixture {
protected:
    void SetUp() override {
        KAV::test::RenderFixture::SetUp();
        if (HasFatalFailure()) return;
        setenv("XDG_DATA_HOME", saves_.Path().c_str(), 1);
        resources_.Open();
    }
    void TearDown() override {
        config_.Shutdown();
        resources_.Unmount();
        unsetenv("XDG_DATA_HOME");
        KAV::test::RenderFixture::TearDown();
    }

    KAV::test::TempFolder saves_;
    content::MountedResources resources_;
    // The program's own: the game saves through it.
    gcConfig& config_ = gcConfig::Instance();
};

TEST_F(ContentConfig, ShippedSettingsResolveAndNameResourcesThatExist) {
    ASSERT_TRUE(config_.Load()) << "the edition \"" << config_.gameSettings.GetString("edition") << "\" must resolve";
    EXPECT_EQ(config_.editionSettings.GetString("type"), config_.gameSettings.GetString("edition"));
    EXPECT_EQ(config_.PlatformCode(), 0);
    for (const char* key : {"company", "product"}) {
        const std::string& name = config_.gameSettings.GetString(key);
        EXPECT_TRUE(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos) << key;
    }
    EXPECT_NE(config_.GetSaveFolder(), "");

    std::string stillMissing;
    auto check = [&](const std::string& map, const std::string& key, const std::string& name) {
        if (name.empty() || KAV::gRepository->Find(name) != nullptr) return;
        if (kStillToCome.count(key)) {
            stillMissing += " " + key;
            return;
        }
        ADD_FAILURE() << map << " setting \"" << key << "\" names \"" << name << "\", which is not there";
    };
    for (const auto& [key, property] : config_.editionSettings) {
        if (!kNotResources.count(key)) check("edition", key, property.GetString());
    }
    for (const auto& [key, property] : config_.gameplaySettings) check("gameplay", key, property.GetString());
    if (!stillMissing.empty()) std::printf("still to come:%s\n", stillMissing.c_str());

    pugi::xml_document* sound = KAV::GetXmlResource("data/share/main/other sound.xml");
    ASSERT_NE(sound, nullptr);
    std::set<std::string> groups;
    for (pugi::xml_node group : sound->document_element().children("group")) groups.insert(group.attribute("name").value());
    KAV::ReleaseXml(sound);
    EXPECT_TRUE(groups.count("music"));
    EXPECT_TRUE(groups.count("sounds"));

    ASSERT_NE(config_.earTile, nullptr);
    ASSERT_NE(config_.earLine, nullptr);
    EXPECT_TRUE(config_.earTile->HasRealTexture()) << config_.earTile->textureName;
    EXPECT_TRUE(config_.earLine->HasRealTexture()) << config_.earLine->textureName;
}

// The desktop edition makes no player on a first start: the title's Play asks the name.
TEST_F(ContentConfig, TheShippedEditionMakesNoDefaultPlayer) {
    ASSERT_TRUE(config_.Load());
    ASSERT_TRUE(config_.editionSettings.Has("default_player"));
    EXPECT_FALSE(config_.editionSettings.GetBool("default_player"));
}

}  // namespace
