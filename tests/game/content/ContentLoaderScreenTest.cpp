// The shipped loading screen as the game builds it: every splash card named by
// screen_loading.xml is a plain picture file below Resources (the loader reads it
// straight from the file, never from a zip group) and loads as a real texture, and the
// pictures it draws from the repository load as well.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>

#include "ContentFiles.h"
#include "MountedResources.h"
#include "engine/render/Render.h"
#include "game/app/LoaderScreen.h"
#include "support/RenderFixture.h"

namespace {

namespace fs = std::filesystem;

class ContentLoaderScreen : public KAV::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        files.Mount();
    }
    void TearDown() override {
        files.Unmount();
        RenderFixture::TearDown();
    }
    content::MountedResources files;
};

TEST_F(ContentLoaderScreen, EverySplashIsAPlainPictureFileAndEveryPictureLoads) {
    pugi::xml_document* document = files.Xml(gcLoaderScreen::kScreenFile);
    ASSERT_NE(document, nullptr);
    const pugi::xml_node splashes = document->document_element().child("splashes");
    int described = 0;
    for (const pugi::xml_node& splash : splashes.children()) {
        const std::string file = splash.child_value("FILE");
        SCOPED_TRACE(file);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(fs::is_regular_file(content::ResourcesDir() + "/" + file));
        for (const auto& part : fs::path(file)) {
            EXPECT_NE(part, "..");
            EXPECT_NE(part.extension(), ".zip");
        }
        ++described;
    }
    ASSERT_GT(described, 0);

    gcLoaderScreen loader([](void*) { return 1; });
    ASSERT_EQ(loader.SplashCount(), described);
    for (const auto& splash : loader.splashes) {
        ASSERT_NE(splash->texture, nullptr);
        EXPECT_NE(splash->texture, render().defaultTexture);
    }
    EXPECT_TRUE(loader.hasBackColor);
    EXPECT_EQ(loader.backColor >> 24, 0xFFu) << "an opaque back colour hides what is drawn before a card";
    loader.AcquireTextures();
    EXPECT_TRUE(loader.background.HasRealTexture());
    EXPECT_TRUE(loader.logo.HasRealTexture());
    EXPECT_TRUE(loader.animation.HasRealTexture());
    loader.ReleaseTextures();
}

}  // namespace
