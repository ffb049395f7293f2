/*
 * Simulates point-sprite particles held in a doubly linked live list. Update ages, fades and moves
 * each one, shifts expired ones to a dead list, lets Emit add at most one, and then frees the
 * dead. Draw hands the live list to the renderer under the system's transform. Derived systems
 * change behaviour through InitParticle and UpdateParticle, which run inside Emit and Update and
 * share the frame time gFrameDelta.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>
#include <limits>

#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Matrix.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/TransformMath.h"

namespace KAV {

namespace {

constexpr uint32_t kParticleClearedBits = 0x40E0;
constexpr float kTwoPi = 6.28318530717958647692f;

KSTextureRecord* RendererDefaultTexture() { return gRender != nullptr ? gRender->defaultTexture : nullptr; }

// Area corners come from data files: out-of-range values must not reach an int cast.
int WholePixel(float value) {
    constexpr float kLimit = 1073741824.0f;  // 2^30, keeps the span inside an int too
    // Only NaN differs from itself. It would fail both range checks below and reach the cast,
    // which is undefined for it.
    if (!(value == value)) return 0;
    if (value >= kLimit) return int(kLimit);
    if (value <= -kLimit) return -int(kLimit);
    return int(value);
}

void Rotate(float& x, float& y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both results are computed before x is overwritten, since the new y needs the old x. A
    // positive angle turns (1, 0) towards (0, 1).
    const float nx = x * c - y * s;
    const float ny = x * s + y * c;
    x = nx;
    y = ny;
}

}  // namespace

KC_PARTICLE_SYSTEM::KC_PARTICLE_SYSTEM(KSTextureRecord* initialTexture) {
    renderState.value = (renderState.value & ~kParticleClearedBits) | kParticleRenderState;
    // Must precede the template's size, which reads the textureHeight set here.
    SetTexture(initialTexture);
    templateParticle.size = float(textureHeight);
    templateParticle.color = ColorToARGB(startColor);
    templateParticle.life = 1.0f;
    templateParticle.lifetime = 2.0f;
    // Emit recomputes vx and vy from velocity for each particle, but vz reaches new particles
    // through this template alone.
    templateParticle.vx = velocity.x;
    templateParticle.vy = velocity.y;
    templateParticle.vz = velocity.z;
}

// The lists and liveCount are left at their defaults, so the two systems never free the same
// particle. The transform and texture pointers are shared.
KC_PARTICLE_SYSTEM::KC_PARTICLE_SYSTEM(const KC_PARTICLE_SYSTEM& other)
    : maxCount(other.maxCount),
      gravity(other.gravity),
      velocity(other.velocity),
      spreadAngle(other.spreadAngle),
      startColor(other.startColor),
      averColor(other.averColor),
      endColor(other.endColor),
      renderState(other.renderState),
      templateParticle(other.templateParticle),
      transform(other.transform),
      emissionTime(other.emissionTime),
      emitting(other.emitting),
      frequency(other.frequency),
      interval(other.interval),
      sinceEmission(other.sinceEmission),
      texture(other.texture),
      textureHeight(other.textureHeight),
      area(other.area) {
    templateParticle.next = nullptr;
    templateParticle.prev = nullptr;
}

KC_PARTICLE_SYSTEM::~KC_PARTICLE_SYSTEM() {
    FreeList(liveList);
    FreeList(deadList);
    liveCount = 0;
}

void KC_PARTICLE_SYSTEM::FreeList(KSParticle*& head) {
    while (head != nullptr) {
        // Read before the delete; head ends up null, so the list can be used again.
        KSParticle* next = head->next;
        delete head;
        head = next;
    }
}

void KC_PARTICLE_SYSTEM::SetFrequency(float perSecond) {
    frequency = perSecond;
    // An infinite interval never passes Emit's time check, while 4 per second gives 0.25 seconds.
    interval = perSecond == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / perSecond;
}

void KC_PARTICLE_SYSTEM::SetTexture(KSTextureRecord* newTexture) {
    texture = newTexture != nullptr ? newTexture : RendererDefaultTexture();
    textureHeight = texture != nullptr ? texture->height : 0;
}

// No texture at all also counts as the default, so owners that test this before releasing have
// nothing to give back.
bool KC_PARTICLE_SYSTEM::HasDefaultTexture() const { return texture == nullptr || texture == RendererDefaultTexture(); }

void KC_PARTICLE_SYSTEM::InitParticle(KSParticle*) {}

void KC_PARTICLE_SYSTEM::UpdateParticle(KSParticle*) {}

// Unlinks a live particle onto the dead list.
void KC_PARTICLE_SYSTEM::Kill(KSParticle* p) {
    // Without a predecessor p is the head, so liveList itself must move on.
    if (p->prev != nullptr) p->prev->next = p->next;
    else liveList = p->next;
    if (p->next != nullptr) p->next->prev = p->prev;
    p->prev = nullptr;
    p->next = deadList;
    if (deadList != nullptr) deadList->prev = p;
    deadList = p;
    --liveCount;
}

void KC_PARTICLE_SYSTEM::Update() {
    const float dt = gFrameDelta;
    for (KSParticle* p = liveList; p != nullptr;) {
        // Saved first because Kill points p->next into the dead list.
        KSParticle* next = p->next;
        // A lifetime of 0 or less (or one so short that life runs to infinity) would
        // turn the colour into NaN: such a particle dies at once.
        const float aged = p->lifetime > 0.0f ? p->life - dt / p->lifetime : 0.0f;
        // Tests the life left by the previous frame, so a particle that drops below 0 now stays
        // until the next Update. With a lifetime of 2 and steps of 0.5, life goes 0.75, 0.5, 0.25,
        // 0, -0.25, and the sixth step kills it.
        if (p->life < 0.0f || !(p->lifetime > 0.0f) || !std::isfinite(aged)) {
            Kill(p);
            p = next;
            continue;
        }
        p->life = aged;
        KS_COLORf c;
        if (p->life > 0.5f) {
            // Life 0.75 gives t = 0.5, halfway from startColor to averColor.
            const float t = (1.0f - p->life) * 2.0f;
            c.r = startColor.r + (averColor.r - startColor.r) * t;
            c.g = startColor.g + (averColor.g - startColor.g) * t;
            c.b = startColor.b + (averColor.b - startColor.b) * t;
            c.a = startColor.a + (averColor.a - startColor.a) * t;
        } else {
            // Life 0.5 gives t = 0, which is exactly averColor, so the two halves join without a
            // jump.
            const float t = 1.0f - 2.0f * p->life;
            c.r = averColor.r + (endColor.r - averColor.r) * t;
            c.g = averColor.g + (endColor.g - averColor.g) * t;
            c.b = averColor.b + (endColor.b - averColor.b) * t;
            c.a = averColor.a + (endColor.a - averColor.a) * t;
        }
        p->color = ColorToARGB(c);
        // Velocity changes before position, so this frame's move already includes gravity. What
        // UpdateParticle adds to the velocity moves the particle from the next frame on.
        p->vx += gravity.x * dt;
        p->vy += gravity.y * dt;
        p->vz += gravity.z * dt;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        p->z += p->vz * dt;
        UpdateParticle(p);
        p = next;
    }

    // Time also builds up while emission is off, so switching it on after a long enough pause
    // emits at the next Update.
    sinceEmission += dt;
    Emit();

    // Comes after Emit, which can put a stillborn particle on this list.
    FreeList(deadList);

    // Counted down after Emit, so the frame in which time runs out may still emit. The reset to 0
    // means that switching emitting on again has no time limit unless a new one is set.
    if (emissionTime != 0.0f) {
        emissionTime -= dt;
        if (emissionTime <= 0.0f) {
            emitting = 0;
            emissionTime = 0.0f;
        }
    }
}

void KC_PARTICLE_SYSTEM::Emit() {
    // Written as a negated comparison so that a NaN interval is refused too.
    if (!emitting || liveCount >= maxCount || !(interval <= sinceEmission)) return;

    KSParticle* p = new KSParticle(templateParticle);
    p->next = nullptr;
    p->prev = nullptr;
    p->color = ColorToARGB(startColor);

    if (area.xMax != 0.0f) {
        p->x = float(RandomRange(WholePixel(area.xMin), WholePixel(area.xMax)));
        p->y = float(RandomRange(WholePixel(area.yMin), WholePixel(area.yMax)));
    } else {
        // Separate statements fix the order of the random draws: radius first, then angle.
        const float r = area.radius * RandomFraction();
        const float angle = kTwoPi * RandomFraction();
        p->x = area.xMin + r * std::cos(angle);
        p->y = area.yMin + r * std::sin(angle);
    }

    float vx = velocity.x;
    float vy = velocity.y;
    // Turns half the fan one way, then a random part of the whole fan back. A fraction of 0 leaves
    // +spreadAngle / 2, 0.5 the plain velocity and 1 gives -spreadAngle / 2.
    Rotate(vx, vy, spreadAngle * 0.5f);
    Rotate(vx, vy, -spreadAngle * RandomFraction());
    p->vx = vx;
    p->vy = vy;

    // Runs before the lifetime check, so a hook may change the lifetime, and before linking, so
    // the particle is in no list yet.
    InitParticle(p);
    // Surplus time is dropped, not carried over: with an interval of 0.02 and frames of 0.016, one
    // particle appears every 0.032 seconds.
    sinceEmission = 0.0f;
    if (!(p->lifetime > 0.0f)) {
        // Dies at once: freed with the dead list, never drawn.
        p->next = deadList;
        if (deadList != nullptr) deadList->prev = p;
        deadList = p;
        return;
    }
    p->next = liveList;
    if (liveList != nullptr) liveList->prev = p;
    liveList = p;
    ++liveCount;
}

void KC_PARTICLE_SYSTEM::Draw() {
    if (gRender == nullptr) return;
    MatrixIdentity(gRender->modelMatrix);
    TransformToMatrix(gRender->modelMatrix, transform != nullptr ? GetWorldTransform(*transform) : KS_TRANSFORM3{});
    gRender->Flush();
    gRender->DrawPoints(liveList, texture, &renderState);
}

// Replaces the texture-height size copied from the template.
void KC_PARTICLE_SYSTEM_EX::InitParticle(KSParticle* p) { p->size = startSize; }

void KC_PARTICLE_SYSTEM_EX::UpdateParticle(KSParticle* p) {
    const float dt = gFrameDelta;
    // Sizes 10 to 30 over 2 seconds add 5 per step of 0.5. The division is sound because Update
    // drops lifetimes of 0 or less before calling this hook.
    p->size += (endSize - startSize) * dt / p->lifetime;

    float nx = p->vx, ny = p->vy, nz = p->vz;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A particle at rest has no direction; it keeps zeros and gets no acceleration instead of
    // dividing by zero.
    if (length != 0.0f) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    p->vx += nx * radial * dt;
    p->vy += ny * radial * dt;
    p->vz += nz * radial * dt;
    // (-ny, nx) is the direction turned a quarter in the plane, so motion along +x is pushed
    // towards +y. The direction was taken before the radial step, so both pushes use the same one.
    p->vx -= ny * tangent * dt;
    p->vy += nx * tangent * dt;
    p->vz += nz * tangent * dt;
}

}  // namespace KAV
