// Textures from the repository through a real renderer (hidden window, Mesa under Xvfb).
#include <pugixml.hpp>

#include "ResourceFixture.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"

namespace KAV::test {
namespace {

// Pictures pass from a record through GetTexture into the renderer behind gRender, which falls
// back to its default texture where a picture cannot be had. The renderer is initialised on the
// window and the records point at its textures, so teardown runs in reverse: repository, renderer,
// window. Without a display the tests are skipped.
class TextureResourceTest : public ResourceFixture {
public:
    void SetUp() override {
        ResourceFixture::SetUp();
        std::string error;
        // A skip leaves SetUp at once, but TearDown still runs; the pointers not yet filled are
        // null, and resetting those does nothing.
        if (!platform::InitVideo(&error)) GTEST_SKIP() << "no display: " << error;
        platform::WindowOptions options;
        options.hidden = true;
        options.width = 64;
        options.height = 64;
        window_ = platform::Window::Create("textures", options, &error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        render_ = std::make_unique<KCRender>();
        ASSERT_EQ(render_->Init(window_.get()), 1);
        gRender = render_.get();

        // The sides differ, 4 by 2, so a swapped width and height would be noticed.
        Write("src/pic.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
              "<rect width=\"4\" height=\"2\" fill=\"#ff0000\"/></svg>");
        ASSERT_EQ(Shell("cd src && rsvg-convert -w 4 -h 2 -o pic.png pic.svg"), 0);
        // The bad file has a picture's name but holds plain text, so it is listed like the other
        // and fails only in decoding.
        ASSERT_EQ(Shell("mkdir -p img && cp src/pic.png img/ && printf 'not a picture' > img/bad.png"), 0);
        ASSERT_EQ(Shell("cd src && zip -q ../gfx.zip pic.png"), 0);
    }

    void TearDown() override {
        // Repository first: its records point into the renderer's textures.
        delete gRepository;
        gRepository = nullptr;
        gRender = nullptr;
        render_.reset();
        window_.reset();
        ResourceFixture::TearDown();
    }

    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<KCRender> render_;
};

TEST_F(TextureResourceTest, TexturesFromFolderAndZip) {
    ASSERT_EQ(repo_->LoadGroup("img"), 1);
    ASSERT_EQ(repo_->LoadGroup("gfx.zip"), 1);
    for (const char* name : {"img pic.png", "gfx.zip pic.png"}) {
        SCOPED_TRACE(name);
        KCResource* record = repo_->Find(name);
        KSTextureRecord* texture = GetTexture(record);
        // A failed load gives the default texture and not null, so success has to be checked
        // against it.
        ASSERT_NE(texture, render_->defaultTexture);
        EXPECT_EQ(texture->width, 4);
        EXPECT_EQ(texture->height, 2);
        EXPECT_EQ(record->kind, RK_TEXTURE);
        EXPECT_TRUE(record->loaded);
        EXPECT_EQ(GetTexture(record), texture);
        EXPECT_EQ(repo_->FindByObject(texture), record);
    }
    EXPECT_EQ(GetTexture(nullptr), render_->defaultTexture);
    // The default texture is not released through a record, so the call reports false.
    EXPECT_FALSE(ReleaseTexture(render_->defaultTexture));
}

TEST_F(TextureResourceTest, UndecodableAndMissingGiveTheDefaultTexture) {
    ASSERT_EQ(repo_->LoadGroup("img"), 1);
    KCResource* bad = repo_->Find("img bad.png");
    EXPECT_EQ(bad->GetTexture(), render_->defaultTexture);
    // Removed after the group was listed: the record exists, but there is nothing left to read.
    std::filesystem::remove(res_ + "img/pic.png");
    KCResource* gone = repo_->Find("img pic.png");
    EXPECT_EQ(gone->GetTexture(), render_->defaultTexture);
    EXPECT_FALSE(gone->loaded);
    const size_t before = render_->TextureCount();
    CollectUnusedResources();  // the default texture is never freed
    EXPECT_EQ(render_->TextureCount(), before);
    ASSERT_NE(render_->defaultTexture, nullptr);
}

TEST_F(TextureResourceTest, UnloadedGroupKeepsAReferencedTextureUntilItsLastRelease) {
    ASSERT_EQ(repo_->LoadGroup("gfx.zip"), 1);
    // Taken after the group is loaded and before the first GetTexture, so the one texture added
    // below is this picture's.
    const size_t base = render_->TextureCount();
    KCResource* record = repo_->Find("gfx.zip pic.png");
    KSTextureRecord* texture = record->GetTexture();
    ASSERT_NE(texture, render_->defaultTexture);
    ++record->refCount;
    EXPECT_EQ(render_->TextureCount(), base + 1);

    EXPECT_TRUE(UnloadRepository("gfx.zip"));
    // The group's only entry is referenced, so nothing counts as unreferenced. After the release
    // the same call returns 1.
    EXPECT_EQ(CollectUnusedResources(), 0);
    ASSERT_NE(repo_->FindGroup("gfx.zip"), nullptr);
    EXPECT_EQ(render_->TextureCount(), base + 1);

    EXPECT_TRUE(ReleaseTexture(texture));
    EXPECT_EQ(render_->TextureCount(), base + 1);  // only the collection frees
    EXPECT_EQ(CollectUnusedResources(), 1);
    EXPECT_EQ(render_->TextureCount(), base);
    EXPECT_EQ(repo_->FindGroup("gfx.zip"), nullptr);
    // The texture is gone by now; its pointer serves only as a value to search for and is not
    // followed.
    EXPECT_EQ(repo_->FindByObject(texture), nullptr);
}

// One payload pointer serves documents, textures and sounds, and kind says which it is. A getter
// of another kind must refuse and leave it alone, or the first object would be lost to its
// holders.
TEST_F(TextureResourceTest, ARecordKeepsTheKindItWasFirstLoadedAs) {
    Write("img/doc.xml", "<doc/>");
    ASSERT_EQ(repo_->LoadGroup("img"), 1);
    KCResource* xml = repo_->Find("img doc.xml");
    pugi::xml_document* document = xml->GetXml();
    ASSERT_NE(document, nullptr);
    // Each getter refuses in its own way: GetTexture gives the default texture, GetSound and
    // GetXml give null.
    EXPECT_EQ(xml->GetTexture(), render_->defaultTexture);
    EXPECT_EQ(xml->payload, document);
    EXPECT_EQ(xml->GetSound(true), nullptr);
    EXPECT_EQ(xml->payload, document);

    // The same rule the other way round, with a texture loaded first and a document asked for.
    KCResource* picture = repo_->Find("img pic.png");
    KSTextureRecord* texture = picture->GetTexture();
    EXPECT_EQ(picture->GetXml(), nullptr);
    EXPECT_EQ(picture->payload, texture);
}

}  // namespace
}  // namespace KAV::test
