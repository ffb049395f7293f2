#pragma once
// Particle systems: textured point sprites emitted from an area, pulled by gravity and
// faded from a start colour through a middle colour to an end colour over their life,
// drawn in one point-sprite batch. The extended system also grows or shrinks its
// particles and accelerates them along and across their direction of motion.
#include <cstddef>
#include <cstdint>

#include "engine/render/Render.h"
#include "engine/runtime/Records.h"
#include "engine/runtime/Transform.h"

namespace KAV {

// One particle. The first five fields are the renderer's point-sprite vertex.
struct KSParticle {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // pixels
    float size = 0.0f;                   // point size in pixels
    uint32_t color = 0xFFFFFFFF;         // ARGB
    float life = 1.0f;                   // from 1 down to below 0
    float lifetime = 2.0f;               // seconds
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;  // pixels per second
    uint32_t reserved[3] = {0, 0, 0};
    KSParticle* next = nullptr;
    KSParticle* prev = nullptr;
};
static_assert(offsetof(KSParticle, size) == offsetof(KSPointVertex, size));
static_assert(offsetof(KSParticle, color) == offsetof(KSPointVertex, color));
static_assert(offsetof(KSParticle, life) == sizeof(KSPointVertex));

// Where new particles appear: a rectangle when xMax is not 0 (corners xMin, yMin and
// xMax, yMax, whole pixels), otherwise a circle of `radius` around (xMin, yMin).
struct KSEmissionArea {
    float xMin = 0.0f;  // or the circle's centre x
    float yMin = 0.0f;  // or the circle's centre y
    float xMax = 0.0f;
    float yMax = 0.0f;
    float radius = 0.0f;
};

class KC_PARTICLE_SYSTEM {
public:
    // Null gives the renderer's default texture; new particles are as tall as the texture.
    explicit KC_PARTICLE_SYSTEM(KSTextureRecord* texture = nullptr);
    // Every setting (the texture pointer too, without a reference); no particles.
    KC_PARTICLE_SYSTEM(const KC_PARTICLE_SYSTEM& other);
    KC_PARTICLE_SYSTEM& operator=(const KC_PARTICLE_SYSTEM&) = delete;
    virtual ~KC_PARTICLE_SYSTEM();

    // One frame of gFrameDelta: ages and moves the live particles (dropping those whose
    // life fell below 0), emits, frees the dead and counts the emission time down.
    virtual void Update();
    // Hook for every new particle; nothing here.
    virtual void InitParticle(KSParticle* particle);
    // Hook for every live particle after its step of the frame; nothing here.
    virtual void UpdateParticle(KSParticle* particle);

    // At most one particle: only while emitting, below maxCount and the interval has
    // passed. Takes three draws of the engine's random generator (fewer for a rectangle
    // one pixel wide or high in either direction).
    void Emit();
    // The live particles as point sprites, placed by the transform and its parents.
    void Draw();

    // Frequency in particles per second; the interval follows (0 never emits).
    void SetFrequency(float perSecond);
    // Null gives the default texture; the texture height follows.
    void SetTexture(KSTextureRecord* newTexture);
    bool HasDefaultTexture() const;

    int liveCount = 0;
    int maxCount = 8096;
    KS_VECTOR3 gravity{0.0f, 140.0f, 0.0f};
    KS_VECTOR3 velocity{0.0f, 150.0f, 0.0f};  // of emission
    float spreadAngle = 0.0f;                 // radians, the whole fan
    KS_COLORf startColor{1.0f, 1.0f, 1.0f, 1.0f};
    KS_COLORf averColor{0.0f, 1.0f, 0.0f, 1.0f};
    KS_COLORf endColor{1.0f, 247.0f / 255.0f, 0.0f, 136.0f / 255.0f};
    KSRenderState renderState{kParticleRenderState};
    KSParticle templateParticle;  // copied into every new particle
    KSParticle* liveList = nullptr;  // newest first
    KSParticle* deadList = nullptr;
    KS_TRANSFORM3* transform = nullptr;  // not owned; none draws untransformed
    float emissionTime = 0.0f;           // seconds left, 0 = without limit
    uint8_t emitting = 0;
    float frequency = 1.0f;
    float interval = 1.0f;  // 1 / frequency
    float sinceEmission = 0.0f;
    KSTextureRecord* texture = nullptr;
    int textureHeight = 0;
    KSEmissionArea area;

private:
    void Kill(KSParticle* particle);
    static void FreeList(KSParticle*& head);
};

class KC_PARTICLE_SYSTEM_EX : public KC_PARTICLE_SYSTEM {
public:
    explicit KC_PARTICLE_SYSTEM_EX(KSTextureRecord* texture = nullptr) : KC_PARTICLE_SYSTEM(texture) {}
    KC_PARTICLE_SYSTEM_EX(const KC_PARTICLE_SYSTEM_EX& other) = default;

    // The new particle starts at startSize.
    void InitParticle(KSParticle* particle) override;
    // Size towards endSize over the lifetime; radial acceleration along the direction
    // of motion, tangential across it.
    void UpdateParticle(KSParticle* particle) override;

    float startSize = 0.0f;
    float endSize = 0.0f;
    float tangent = 0.0f;
    float radial = 0.0f;
};

}  // namespace KAV
