#include "engine/render/FontList.h"

#include <pugixml.hpp>

#include "engine/resources/Repository.h"
#include "engine/resources/Resource.h"
#include "engine/runtime/FatalLoadError.h"

namespace KAV {

namespace {

KSTextureRecord* DefaultTexture() { return gRender != nullptr ? gRender->defaultTexture : nullptr; }

}  // namespace

bool KCFontList::LoadXml(const std::string& resourceName) {
    KCResource* resource = gRepository != nullptr ? gRepository->Find(resourceName) : nullptr;
    if (resource == nullptr) return false;
    pugi::xml_document* document = resource->GetXml();
    if (document == nullptr) return false;
    ++resource->refCount;
    const pugi::xml_node fontsNode = document->child("fonts");
    if (fontsNode) ReadFonts(fontsNode);
    --resource->refCount;
    return bool(fontsNode);
}

void KCFontList::ReadFonts(const pugi::xml_node& fontsNode) {
    for (const pugi::xml_node entry : fontsNode.children()) {
        if (entry.type() != pugi::node_element) continue;
        const std::string name = entry.attribute("name").value();
        const std::string textureName = entry.attribute("texture").value();
        const std::string xmlName = entry.attribute("xml").value();
        // An empty value names nothing and counts as missing.
        if (name.empty() || textureName.empty() || xmlName.empty()) continue;
        if (fonts.count(name) != 0) continue;
        ReadFont(name, textureName, xmlName);
    }
}

void KCFontList::ReadFont(const std::string& name, const std::string& textureName, const std::string& xmlName) {
    KCResource* xmlResource = gRepository->Find(xmlName);
    pugi::xml_document* document = xmlResource != nullptr ? xmlResource->GetXml() : nullptr;
    if (document == nullptr) FatalLoadError(xmlName);
    ++xmlResource->refCount;

    // Only a real atlas holds a reference: the default texture is nobody's resource.
    KSTextureRecord* atlas = DefaultTexture();
    if (KCResource* textureResource = gRepository->Find(textureName)) {
        KSTextureRecord* found = textureResource->GetTexture();
        if (found != nullptr && found != DefaultTexture()) {
            ++textureResource->refCount;
            atlas = found;
        }
    }

    auto font = std::make_unique<KCFont>();
    font->Load(*document, atlas, kFontCapacity);
    // The repository frees the document at its next collection pass.
    --xmlResource->refCount;
    fonts.emplace(name, std::move(font));
    if (atlas != DefaultTexture()) heldAtlases_[name] = atlas;
}

KCFont* KCFontList::Find(const std::string& name) const {
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second.get();
}

int KCFontList::ReleaseTextures() {
    // Only the references taken: a second call must not take away those of the
    // sprites and labels that share an atlas.
    for (const auto& [name, atlas] : heldAtlases_) KAV::ReleaseTexture(atlas);
    heldAtlases_.clear();
    return CollectUnusedResources();
}

}  // namespace KAV
