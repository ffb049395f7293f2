/*
 * Reads the texture name for the cursor from an XML resource and keeps one owned sprite for it,
 * made on the first load and renamed on later ones.
 */
#include "engine/render/Cursor.h"

#include <pugixml.hpp>

#include "engine/resources/Repository.h"

namespace KAV {

KCCursor::~KCCursor() { delete sprite; }

bool KCCursor::LoadXml(const std::string& resourceName) {
    if (gRepository == nullptr) return false;
    KCResource* resource = gRepository->Find(resourceName);
    if (resource == nullptr) return false;
    pugi::xml_document* document = resource->GetXml();
    if (document == nullptr) return false;
    // Counted as in use until the name is read and the sprite is set.
    ++resource->refCount;

    const pugi::xml_node root = document->document_element();
    const std::string name = root.child("file").child_value();
    if (sprite == nullptr)
        sprite = new G_SPRITE(name);
    else
        sprite->SetTextureName(name);
    sprite->SetHotSpotCode(HS_UL);

    --resource->refCount;
    return true;
}

}  // namespace KAV
