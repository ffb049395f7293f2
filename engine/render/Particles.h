#pragma once
// The particle scene object: an extended particle system with the name of its texture,
// read from particle XML. Owners steer emission through the system's fields and update
// and draw the system every frame.
#include <string>

#include "engine/render/ParticleSystem.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class G_PARTICLES {
public:
    // The default texture until AcquireTexture.
    G_PARTICLES() = default;
    // The name and every setting; no particles. A repository texture gains one more
    // reference for the copy.
    G_PARTICLES(const G_PARTICLES& other);
    G_PARTICLES& operator=(const G_PARTICLES&) = delete;
    // Gives the texture back, then the system frees its particles.
    virtual ~G_PARTICLES();

    // The particle XML of one element; nothing at all without the attribute "texture".
    void LoadXml(const pugi::xml_node& node);
    // While the default texture is held and a name is set: the named texture from the
    // repository, with one reference taken. A missing or broken image keeps the default.
    void AcquireTexture();
    // Gives a repository texture back and returns to the default texture.
    void ReleaseTexture();

    std::string textureName;
    KC_PARTICLE_SYSTEM_EX system;
};

}  // namespace KAV
