/*
 * Holds the logical screen size and fills placement records, either from another record or from an
 * XML node. ReadXml takes the node's text first, then lets the two attributes overwrite the
 * position, using the screen size at that moment.
 */
#include "engine/runtime/Transform.h"

#include <pugixml.hpp>

#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

int gScreenWidth = 1024;
int gScreenHeight = 768;

// Afterwards both records point to the same parent.
void CopyTransform(KS_TRANSFORM3& to, const KS_TRANSFORM3& from) {
    to.hotX = from.hotX;
    to.hotY = from.hotY;
    to.hotZ = from.hotZ;
    to.rotX = from.rotX;
    to.rotY = from.rotY;
    to.rotZ = from.rotZ;
    to.scaleX = from.scaleX;
    to.scaleY = from.scaleY;
    to.scaleZ = from.scaleZ;
    to.posX = from.posX;
    to.posY = from.posY;
    to.posZ = from.posZ;
    to.parent = from.parent;
}

KS_TRANSFORM3_AUTO& KS_TRANSFORM3_AUTO::operator=(const KS_TRANSFORM3_AUTO& other) {
    CopyTransform(*this, other);
    auto_x = other.auto_x;
    auto_y = other.auto_y;
    return *this;
}

void KS_TRANSFORM3_AUTO::ReadXml(const pugi::xml_node& node) {
    ParseTransform(node.text().get(), *this);
    // Our own reader, not pugixml's as_float: that one follows the C library's current locale.
    if (pugi::xml_attribute ax = node.attribute("auto_x")) {
        auto_x = ReadFloat(ax.value());
        // With auto_x 0.5 and a width of 1024, posX becomes 512; a later change of gScreenWidth
        // does not move it.
        posX = float(gScreenWidth) * auto_x;
    }
    if (pugi::xml_attribute ay = node.attribute("auto_y")) {
        auto_y = ReadFloat(ay.value());
        posY = float(gScreenHeight) * auto_y;
    }
}

}  // namespace KAV
