/*
 * Reads leaderboard names and identifiers from an XML resource into a map and answers lookups by
 * name.
 */
#include "engine/data/Leaderboards.h"

#include <pugixml.hpp>

#include "engine/resources/Repository.h"
#include "engine/runtime/FatalLoadError.h"

namespace KAV {

bool KCLeaderboards::LoadXml(const std::string& resourceName) {
    pugi::xml_document* document = GetXmlResource(resourceName);
    // The document is used below without another check, which relies on this call not returning.
    if (document == nullptr) FatalLoadError(resourceName);
    const pugi::xml_node root = document->document_element();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_attribute name = child.attribute("name");
        const pugi::xml_attribute id = child.attribute("leaderboard_id");
        if (!name || !id) continue;
        // The map stores its own copies of both texts, so the document can be released after the
        // loop.
        ids_.emplace(name.value(), id.value());  // the first of a name stays
    }
    ReleaseXml(document);
    return true;
}

std::string KCLeaderboards::GetId(const std::string& name) const {
    auto found = ids_.find(name);
    return found == ids_.end() ? std::string() : found->second;
}

}  // namespace KAV
