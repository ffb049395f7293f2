#pragma once
// The placement record of every mesh, sprite, quad and widget.
#include <cstdint>

namespace pugi {
class xml_node;
}

namespace KAV {

struct KS_TRANSFORM3 {
    uint32_t reserved = 0;  // zero when created; copies leave it alone
    float hotX = 0.0f, hotY = 0.0f, hotZ = 0.0f;
    float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;  // radians
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
    float posX = 0.0f, posY = 0.0f, posZ = 0.0f;  // screen pixels, y down
    KS_TRANSFORM3* parent = nullptr;              // not owned
};

// Copies hot spot, rotation, scale, position and parent; not the first word.
void CopyTransform(KS_TRANSFORM3& to, const KS_TRANSFORM3& from);

// A transform whose position may be given as fractions of the logical screen.
struct KS_TRANSFORM3_AUTO : KS_TRANSFORM3 {
    float auto_x = 0.0f;
    float auto_y = 0.0f;

    KS_TRANSFORM3_AUTO() = default;
    KS_TRANSFORM3_AUTO(const KS_TRANSFORM3_AUTO& other) { *this = other; }
    KS_TRANSFORM3_AUTO& operator=(const KS_TRANSFORM3_AUTO& other);

    // The node's text as 12 numbers, then the "auto_x" / "auto_y" attributes.
    void ReadXml(const pugi::xml_node& node);
};

// The logical screen size, 1024 x 768 until the game's settings write it.
extern int gScreenWidth;
extern int gScreenHeight;

}  // namespace KAV
