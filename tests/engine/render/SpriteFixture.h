#pragma once
// Sprites, animations and frames over a real repository: a temporary start-up folder
// with its "Resources" folder, a fresh repository, and a renderer without a device
// (textures are made in memory; nothing is drawn).
#include <gtest/gtest.h>
#include <pugixml.hpp>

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
#include "support/ResourcesFolder.h"

namespace KAV::test {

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
