/*
 * Fills an extended particle system from XML and manages its reference on a repository texture.
 * LoadXml stores settings and the texture's name only; AcquireTexture later looks the name up and
 * takes the reference. From then on, holding anything but the default texture stands for one
 * reference to give back. Copying, ReleaseTexture and the destructor all rely on that test.
 */
#include "engine/render/Particles.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/resources/Repository.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

namespace {

void ReadColorChild(const pugi::xml_node& node, const char* name, KS_COLORf& out) {
    pugi::xml_node child = node.child(name);
    if (!child) return;
    const std::string text = child.child_value();
    // Fewer than four components leave the colour as it was, so a partial entry cannot change some
    // channels and not others.
    if (SplitString(text, ' ').size() < 4) return;
    KS_COLOR c;
    ParseColor(text, c);
    // Scales 0..255 to the fractions the system blends with: 51 becomes 0.2.
    out = KS_COLORf{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

bool ReadFloatChild(const pugi::xml_node& node, const char* name, float& out) {
    pugi::xml_node child = node.child(name);
    // An absent child leaves out untouched, which is how defaults survive loading.
    if (!child) return false;
    out = ReadFloat(child.child_value());
    return true;
}

// One number is a circle's radius, two a rectangle's size, both around the middle of
// the logical screen. Text without any number leaves the area alone.
void ReadArea(const std::string& text, KSEmissionArea& area) {
    const std::vector<std::string> pieces = SplitString(text, ' ');
    bool anyNumber = false;
    for (const std::string& piece : pieces) {
        float unused = 0.0f;
        if (TryParseFloat(piece, unused)) anyNumber = true;
    }
    if (!anyNumber) return;
    // Without an application object the global screen size takes its place.
    const int width = gApplication != nullptr ? gApplication->width : gScreenWidth;
    const int height = gApplication != nullptr ? gApplication->height : gScreenHeight;
    // The integer division puts the centre on a whole pixel: a width of 1025 gives 512.
    const float cx = float(width / 2);
    const float cy = float(height / 2);
    if (pieces.size() == 1) {
        // The zero xMax is what makes Emit treat the area as a circle.
        area = KSEmissionArea{cx, cy, 0.0f, 0.0f, ReadFloat(pieces[0])};
        return;
    }
    const float halfW = ReadFloat(pieces[0]) * 0.5f;
    const float halfH = ReadFloat(pieces[1]) * 0.5f;
    // On an 800 x 600 screen, "200 100" gives the corners (300, 250) and (500, 350). Pieces after
    // the second are ignored.
    area = KSEmissionArea{cx - halfW, cy - halfH, cx + halfW, cy + halfH, 0.0f};
}

}  // namespace

G_PARTICLES::G_PARTICLES(const G_PARTICLES& other) : textureName(other.textureName), system(other.system) {
    // The copy gives its texture back on destruction, so it holds its own reference.
    if (!system.HasDefaultTexture() && gRepository != nullptr) {
        // Copying the system copied just the pointer, so the count is raised here on the resource
        // that owns the texture.
        if (KCResource* resource = gRepository->FindByObject(system.texture)) ++resource->refCount;
    }
}

G_PARTICLES::~G_PARTICLES() { ReleaseTexture(); }

void G_PARTICLES::LoadXml(const pugi::xml_node& node) {
    pugi::xml_attribute textureAttr = node.attribute("texture");
    if (!textureAttr) return;
    KC_PARTICLE_SYSTEM_EX& s = system;

    // Each setting below is optional and an absent one keeps its current value, so a second load
    // overlays the first. A present "multiply" works both ways: true sets the additive bit, false
    // clears it.
    if (pugi::xml_attribute a = node.attribute("multiply")) {
        if (a.as_bool()) s.renderState.value |= KSRenderState::kAdditive;
        else s.renderState.value &= ~KSRenderState::kAdditive;
    }
    if (pugi::xml_attribute a = node.attribute("maxCount")) s.maxCount = ReadInt(a.value());
    if (pugi::xml_attribute a = node.attribute("spreadAngle")) s.spreadAngle = ReadFloat(a.value());
    // Goes through SetFrequency because Emit reads the interval, not the frequency.
    if (pugi::xml_attribute a = node.attribute("frequency")) s.SetFrequency(ReadFloat(a.value()));
    if (pugi::xml_attribute a = node.attribute("gravity")) {
        KS_VECTOR2 g{s.gravity.x, s.gravity.y};
        // A single number is ignored and the old gravity stays; velocity below follows the same
        // rule.
        if (SplitString(a.value(), ' ').size() >= 2) {
            ParseVector2(a.value(), g);
            s.gravity = KS_VECTOR3{g.x, g.y, 0.0f};
        }
    }
    if (pugi::xml_attribute a = node.attribute("area")) ReadArea(a.value(), s.area);

    // Stored in the template, so it applies to particles emitted from now on; living ones keep
    // their own lifetime.
    ReadFloatChild(node, "lifetime", s.templateParticle.lifetime);
    if (pugi::xml_node v = node.child("velocity")) {
        KS_VECTOR2 vel{s.velocity.x, s.velocity.y};
        if (SplitString(v.child_value(), ' ').size() >= 2) {
            ParseVector2(v.child_value(), vel);
            s.velocity = KS_VECTOR3{vel.x, vel.y, 0.0f};
        }
    }
    ReadFloatChild(node, "tangent", s.tangent);
    ReadFloatChild(node, "radial", s.radial);
    ReadFloatChild(node, "startSize", s.startSize);
    ReadFloatChild(node, "endSize", s.endSize);
    ReadColorChild(node, "startColor", s.startColor);
    ReadColorChild(node, "averColor", s.averColor);
    ReadColorChild(node, "endColor", s.endColor);

    // Just the name changes. A texture already held stays in use until ReleaseTexture and then
    // AcquireTexture are called.
    textureName = textureAttr.value();
}

void G_PARTICLES::AcquireTexture() {
    // Returning while a texture is held keeps repeated calls from taking a second reference.
    if (!system.HasDefaultTexture() || textureName.empty() || gRepository == nullptr) return;
    KCResource* resource = gRepository->Find(textureName);
    // A record already turned into something else is not an image.
    if (resource == nullptr || (resource->loaded && resource->kind != RK_TEXTURE)) return;
    KSTextureRecord* candidate = GetTexture(resource);
    // The kind is checked again after the lookup, since it was not yet tested for a resource that
    // had not been loaded.
    if (candidate == nullptr || resource->kind != RK_TEXTURE) return;
    // A reference on the default would never be returned, because ReleaseTexture skips that
    // texture.
    if (gRender != nullptr && candidate == gRender->defaultTexture) return;
    ++resource->refCount;
    system.SetTexture(candidate);
}

void G_PARTICLES::ReleaseTexture() {
    if (system.HasDefaultTexture()) return;
    // The qualifier is needed: the plain name would find this member function, which takes no
    // argument.
    KAV::ReleaseTexture(system.texture);
    // Going back to the default makes a second release, or the destructor after it, do nothing.
    system.SetTexture(nullptr);
}

}  // namespace KAV
