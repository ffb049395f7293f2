#pragma once
// Sprites, animations and frames over a real repository: a temporary start-up folder
// with its "Resources" folder, a fresh repository, and a renderer without a device
// (textures are made in memory; nothing is drawn).
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stb_image_write.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"

namespace KAV::test {

// Writes a PNG of w x h pixels coloured by argb(x, y).
inline bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& argb) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            p[3] = uint8_t(c >> 24);
        }
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

class ResourcesFolder {
public:
    ResourcesFolder() {
        char pattern[] = "/tmp/kavro-sprites-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        root_ = pattern;
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        KCFileSystem::Shutdown();
        path_ = KCFileSystem::Get()->resourcesPath;
        gRepository = new KCRepository();
    }
    ~ResourcesFolder() {
        delete gRepository;
        gRepository = nullptr;
        KCFileSystem::Shutdown();
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
        std::filesystem::remove_all(root_, ec);
    }
    ResourcesFolder(const ResourcesFolder&) = delete;
    ResourcesFolder& operator=(const ResourcesFolder&) = delete;

    const std::string& Path() const { return path_; }

    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = path_ + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::string root_;
    std::filesystem::path saved_;
    std::string path_;
};

class SpriteFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(gRender, nullptr);
        folder_ = std::make_unique<ResourcesFolder>();
        render_ = std::make_unique<KCRender>();
        ASSERT_EQ(gRender, render_.get());
        render_->defaultTexture = render_->CreateTexture(16, 16);
        ASSERT_NE(render_->defaultTexture, nullptr);
    }

    void TearDown() override {
        folder_.reset();
        render_.reset();
    }

    // A texture of that size under that name in the main repository, already loaded.
    KSTextureRecord* AddTexture(const std::string& name, int w, int h) {
        auto resource = std::make_unique<KCResource>(name);
        KSTextureRecord* texture = render_->CreateTexture(w, h);
        resource->payload = texture;
        resource->kind = RK_TEXTURE;
        resource->loaded = 1;
        gRepository->main[name] = std::move(resource);
        return texture;
    }

    static KCResource* Resource(const std::string& name) { return gRepository->Find(name); }
    static int Refs(const std::string& name) {
        KCResource* r = Resource(name);
        return r != nullptr ? r->refCount : -1000;
    }

    // The root element of the given XML text (kept alive by the fixture).
    pugi::xml_node Xml(const std::string& text) {
        docs_.push_back(std::make_unique<pugi::xml_document>());
        docs_.back()->load_string(text.c_str());
        return docs_.back()->document_element();
    }

    KSTextureRecord* DefaultTexture() const { return render_->defaultTexture; }

    std::unique_ptr<ResourcesFolder> folder_;
    std::unique_ptr<KCRender> render_;
    std::vector<std::unique_ptr<pugi::xml_document>> docs_;
};

}  // namespace KAV::test
