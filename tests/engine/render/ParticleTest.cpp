// Particle systems: emission pacing, the colour curve, emission positions and the random
// draws they take, the extended steps, particle XML and the texture references.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Particles.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/Random.h"
#include "tests/engine/render/SpriteFixture.h"

namespace KAV::test {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// The generator written out again, to predict what the system draws.
struct Lcg {
    // Unsigned 32-bit arithmetic wraps modulo 2^32, which is part of the sequence. The constants
    // have to equal the engine's, or every prediction below fails.
    uint32_t state;
    uint32_t Step() { return state = state * 1664525u + 1013904223u; }
    // Takes one step and uses its upper 16 bits. Dividing by 65535 rather than 65536 makes both 0
    // and 1 possible results.
    float Fraction() { return float(Step() >> 16) / 65535.0f; }
    // Expects lo <= hi, and hi itself is not reached: Range(462, 562) gives 462 to 561. Equal
    // bounds return without a step, so the number of draws depends on the arguments.
    int Range(int lo, int hi) {
        if (lo == hi) return lo;
        return lo + int((Step() & 0x7FFFFFFFu) % uint32_t(hi - lo));
    }
};

// The state after a known number of draws. Comparing it with gRandomState tells how many numbers
// the engine took, without watching the calls.
uint32_t Stepped(uint32_t seed, int draws) {
    Lcg g{seed};
    for (int i = 0; i < draws; ++i) g.Step();
    return g.state;
}

class ParticleTest : public SpriteFixture {
protected:
    // The globals are saved before a test can change them. gApplication then points at an 800 x
    // 600 application, whose size decides where areas read from XML are centred.
    void SetUp() override {
        SpriteFixture::SetUp();
        savedDelta_ = gFrameDelta;
        savedState_ = gRandomState;
        savedApplication_ = gApplication;
        application_.width = 800;
        application_.height = 600;
        gApplication = &application_;
    }
    void TearDown() override {
        // gApplication points into this fixture, so it has to be put back before the fixture is
        // destroyed.
        gFrameDelta = savedDelta_;
        gRandomState = savedState_;
        gApplication = savedApplication_;
        SpriteFixture::TearDown();
    }

    static void Run(KC_PARTICLE_SYSTEM& system, float dt, int updates) {
        // The step length reaches Update through this global and stays set after the run.
        gFrameDelta = dt;
        for (int i = 0; i < updates; ++i) system.Update();
    }
    // Emits one particle now, whatever the pacing.
    static KSParticle* EmitNow(KC_PARTICLE_SYSTEM& system) {
        // Emitting stays switched on afterwards. A test that runs updates and wants no further
        // particles has to clear it first.
        system.emitting = 1;
        system.sinceEmission = system.interval;
        system.Emit();
        // New particles go to the head of the list, so this is the one just emitted. It is null
        // when the particle died at once and no other is alive.
        return system.liveList;
    }
    // Walks the links themselves, so a list that disagrees with liveCount is noticed.
    static int CountList(const KSParticle* p) {
        int n = 0;
        for (; p != nullptr; p = p->next) ++n;
        return n;
    }

    float savedDelta_ = 0.0f;
    uint32_t savedState_ = 0;
    KCApplication* savedApplication_ = nullptr;
    KCApplication application_;
};

TEST_F(ParticleTest, ConstructorDefaults) {
    KSTextureRecord* texture = AddTexture("spark.png", 8, 24);
    KC_PARTICLE_SYSTEM system(texture);
    EXPECT_EQ(system.renderState.value, 0x3416u);
    EXPECT_EQ(system.maxCount, 8096);
    // The texture is 8 wide and 24 high: the particle size comes from the height, not the width.
    EXPECT_EQ(system.textureHeight, 24);
    EXPECT_EQ(system.templateParticle.size, 24.0f);
    EXPECT_EQ(system.templateParticle.color, 0xFFFFFFFFu);
    EXPECT_EQ(system.templateParticle.lifetime, 2.0f);
    EXPECT_EQ(system.templateParticle.vy, 150.0f);
    EXPECT_EQ(ColorToARGB(system.endColor), 0x88FFF700u);

    KC_PARTICLE_SYSTEM plain;
    EXPECT_EQ(plain.texture, DefaultTexture());
    // The default texture is 16 high, and the particle size follows it here too.
    EXPECT_EQ(plain.textureHeight, 16);
    EXPECT_EQ(plain.templateParticle.size, 16.0f);
    EXPECT_EQ(plain.liveCount, 0);
    EXPECT_EQ(plain.gravity.x, 0.0f);
    EXPECT_EQ(plain.gravity.y, 140.0f);
    EXPECT_EQ(plain.gravity.z, 0.0f);
    EXPECT_EQ(plain.velocity.x, 0.0f);
    EXPECT_EQ(plain.velocity.y, 150.0f);
    EXPECT_EQ(plain.spreadAngle, 0.0f);
    EXPECT_EQ(ColorToARGB(plain.startColor), 0xFFFFFFFFu);
    EXPECT_EQ(ColorToARGB(plain.averColor), 0xFF00FF00u);
    EXPECT_EQ(plain.emitting, 0);
    EXPECT_EQ(plain.frequency, 1.0f);
    EXPECT_EQ(plain.interval, 1.0f);
    EXPECT_EQ(plain.sinceEmission, 0.0f);
    EXPECT_EQ(plain.emissionTime, 0.0f);
    EXPECT_EQ(plain.transform, nullptr);
    EXPECT_EQ(plain.area.xMax, 0.0f);
    EXPECT_EQ(plain.area.radius, 0.0f);

    // The extended system starts with no size change and no acceleration: the effect
    // that wants 4 to 20 sets it itself.
    KC_PARTICLE_SYSTEM_EX extended;
    EXPECT_EQ(extended.startSize, 0.0f);
    EXPECT_EQ(extended.endSize, 0.0f);
    EXPECT_EQ(extended.tangent, 0.0f);
    EXPECT_EQ(extended.radial, 0.0f);
    EXPECT_EQ(extended.renderState.value, 0x3416u);
}

TEST_F(ParticleTest, EmissionIsPacedByTheIntervalAtMostOnePerUpdate) {
    struct Case {
        const char* name;
        float frequency;
        int maxCount;
        uint8_t emitting;
        int expected;  // live after one second at 60 updates
    };
    // At 100 per second the interval is 0.01 s, shorter than an update of 1/60 s, yet one update
    // emits one particle. At 30 per second the interval is two updates, giving 30. The run lasts
    // one second and particles live two, so none dies and liveCount equals the number emitted.
    const Case cases[] = {
        {"faster than the updates: one per update", 100.0f, 8096, 1, 60},
        {"every other update (interval reached exactly)", 30.0f, 8096, 1, 30},
        {"frequency 0 never emits", 0.0f, 8096, 1, 0},
        {"capped by maxCount", 100.0f, 3, 1, 3},
        {"not emitting", 100.0f, 8096, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_PARTICLE_SYSTEM system;
        system.SetFrequency(c.frequency);
        system.maxCount = c.maxCount;
        system.emitting = c.emitting;
        Run(system, 1.0f / 60.0f, 60);
        EXPECT_EQ(system.liveCount, c.expected);
        EXPECT_EQ(CountList(system.liveList), c.expected);
        // Nothing is left waiting in the dead list once Update has returned.
        EXPECT_EQ(system.deadList, nullptr);
    }
    KC_PARTICLE_SYSTEM never;
    never.SetFrequency(0.0f);
    // The interval is the reciprocal of the frequency. For 0 it is infinite, and the time since
    // the last emission can't reach it.
    EXPECT_TRUE(std::isinf(never.interval));
}

TEST_F(ParticleTest, EmissionTimeRunsOutAndStopsEmitting) {
    KC_PARTICLE_SYSTEM system;
    system.SetFrequency(100.0f);
    system.emitting = 1;
    // A positive time limits the emission. The default of 0 sets no limit, as the pacing test
    // shows by emitting for a whole second without one.
    system.emissionTime = 0.5f;
    // Four steps of 0.125 add up to exactly 0.5 in binary floating point. The update that uses up
    // the time still emits, hence four particles and not three.
    Run(system, 0.125f, 4);
    EXPECT_EQ(system.liveCount, 4);
    EXPECT_EQ(system.emitting, 0);
    EXPECT_EQ(system.emissionTime, 0.0f);
    Run(system, 0.125f, 4);
    EXPECT_EQ(system.liveCount, 4);  // the live ones finish their lives
}

TEST_F(ParticleTest, ColourRunsFromStartThroughMiddleToEndAndTheParticleDiesBelowZero) {
    KC_PARTICLE_SYSTEM system;
    system.SetFrequency(100.0f);
    system.emitting = 1;
    // The long step passes the interval of 0.01 s at once, but yields a single particle. It still
    // has its full life of 1: the update that emits a particle does not age it.
    Run(system, 0.5f, 1);
    system.emitting = 0;
    ASSERT_EQ(system.liveCount, 1);
    const KSParticle* p = system.liveList;
    EXPECT_EQ(p->life, 1.0f);
    EXPECT_EQ(p->color, 0xFFFFFFFFu);

    Run(system, 0.5f, 1);  // life 0.75: half way to the middle colour, channels rounded
    // Life falls by step / lifetime, here 0.5 / 2 = 0.25 an update.
    EXPECT_EQ(p->life, 0.75f);
    // Red and blue are half way from 255 to 0, and 127.5 rounds up to 0x80. Alpha and green are
    // 255 in both colours.
    EXPECT_EQ(p->color, 0xFF80FF80u);
    Run(system, 0.5f, 1);
    EXPECT_EQ(p->life, 0.5f);
    EXPECT_EQ(p->color, 0xFF00FF00u);
    Run(system, 1.0f, 1);
    EXPECT_EQ(p->life, 0.0f);
    EXPECT_EQ(p->color, 0x88FFF700u);
    Run(system, 1.0f, 1);  // below 0 now, still alive this update, colours clamped
    EXPECT_EQ(system.liveCount, 1);
    EXPECT_EQ(p->life, -0.5f);
    // At life -0.5 the line from middle to end colour is carried on by its full length again.
    // Alpha gives 136 + (136 - 255) = 17 = 0x11 and green 247 + (247 - 255) = 239 = 0xEF, while
    // red would be 510 and stays at 255.
    EXPECT_EQ(p->color, 0x11FFEF00u);
    // The particle goes one update after its life fell below 0, so p must not be read from here
    // on.
    Run(system, 1.0f, 1);
    EXPECT_EQ(system.liveCount, 0);
    EXPECT_EQ(system.liveList, nullptr);
    EXPECT_EQ(system.deadList, nullptr);
}

TEST_F(ParticleTest, GravityChangesTheVelocityBeforeThePositionMoves) {
    KC_PARTICLE_SYSTEM system;
    system.area = KSEmissionArea{10.0f, 20.0f, 0.0f, 0.0f, 0.0f};
    KSParticle* p = EmitNow(system);
    ASSERT_NE(p, nullptr);
    Run(system, 0.5f, 1);
    EXPECT_FLOAT_EQ(p->vy, 150.0f + 140.0f * 0.5f);
    // The new speed of 220 moves the particle by 110 to 130. Moving first with the old 150 would
    // end at 95.
    EXPECT_FLOAT_EQ(p->y, 20.0f + 220.0f * 0.5f);
    EXPECT_FLOAT_EQ(p->x, 10.0f);
}

TEST_F(ParticleTest, LifetimeOfZeroOrLessDiesAtOnceWithoutNaN) {
    // NaN compares false with everything, so a plain test for lifetime <= 0 would let it through;
    // it needs its own case here.
    for (float lifetime : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(lifetime);
        KC_PARTICLE_SYSTEM system;
        system.templateParticle.lifetime = lifetime;
        gRandomState = 77;
        // EmitNow returns null here, because the particle is gone before it can be seen in the
        // live list.
        EmitNow(system);
        // The draws are taken as for any particle: later draws stay in step.
        EXPECT_EQ(gRandomState, Stepped(77, 3));
        EXPECT_EQ(system.liveCount, 0);
        EXPECT_EQ(system.liveList, nullptr);
        system.SetFrequency(100.0f);
        // The interval is shorter than the step, so particles are due throughout the run and none
        // may stay behind in either list.
        Run(system, 1.0f / 60.0f, 10);
        EXPECT_EQ(system.liveCount, 0);
        EXPECT_EQ(system.deadList, nullptr);
    }
    // A particle whose lifetime was broken after its birth goes on the next update.
    KC_PARTICLE_SYSTEM system;
    KSParticle* p = EmitNow(system);
    system.emitting = 0;
    p->lifetime = 0.0f;
    // With a step of 0 nothing ages, so the broken lifetime alone has to remove the particle.
    // Dividing 0 by 0 would give NaN, which never tests as below 0.
    Run(system, 0.0f, 1);
    EXPECT_EQ(system.liveCount, 0);
}

TEST_F(ParticleTest, EmissionPositionsAndTheDrawsTheyTake) {
    struct Case {
        const char* name;
        KSEmissionArea area;
        int draws;
    };
    // A circle takes a draw for the radius and one for the angle, a rectangle one for x and one
    // for y. One more goes to the spread, even with a spread angle of 0. A side of no length takes
    // no draw, so the counts fall from 3 to 2 and 1.
    const Case cases[] = {
        {"circle", {100.0f, 200.0f, 0.0f, 0.0f, 10.0f}, 3},
        {"circle of radius 0", {100.0f, 200.0f, 0.0f, 0.0f, 0.0f}, 3},
        {"rectangle", {462.7f, 374.0f, 562.2f, 394.9f, 0.0f}, 3},
        {"rectangle of no width", {512.0f, 374.0f, 512.0f, 394.0f, 0.0f}, 2},
        {"rectangle of no width or height", {512.0f, 374.0f, 512.0f, 374.0f, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KC_PARTICLE_SYSTEM system;
        system.area = c.area;
        for (uint32_t seed : {0u, 12345u, 0xDEADBEEFu, 0x7FFFFFFFu}) {
            gRandomState = seed;
            KSParticle* p = EmitNow(system);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(gRandomState, Stepped(seed, c.draws));
            Lcg g{seed};
            // A nonzero xMax is what makes the area a rectangle. Otherwise xMin and yMin are the
            // centre of a circle and radius its size.
            if (c.area.xMax != 0.0f) {
                const int x = g.Range(int(c.area.xMin), int(c.area.xMax));
                const int y = g.Range(int(c.area.yMin), int(c.area.yMax));
                EXPECT_EQ(p->x, float(x));
                EXPECT_EQ(p->y, float(y));
                // The bounds are cut to whole numbers before the draw. With xMin = 462.7 the
                // result can be 462, which lies left of the given edge, so the check uses the cut
                // values.
                EXPECT_GE(p->x, std::trunc(c.area.xMin));
                EXPECT_LE(p->x, std::trunc(c.area.xMax));
            } else {
                // The radius is drawn before the angle. Swapping the two would use up as many
                // numbers but place the particle elsewhere.
                const float r = c.area.radius * g.Fraction();
                const float angle = 2.0f * kPi * g.Fraction();
                EXPECT_NEAR(p->x, c.area.xMin + r * std::cos(angle), 1e-3);
                EXPECT_NEAR(p->y, c.area.yMin + r * std::sin(angle), 1e-3);
                EXPECT_LE(std::hypot(p->x - c.area.xMin, p->y - c.area.yMin), c.area.radius + 1e-3f);
            }
            EXPECT_EQ(p->z, 0.0f);
        }
    }
}

TEST_F(ParticleTest, SpreadTurnsTheVelocityEvenlyAndKeepsItsSpeed) {
    KC_PARTICLE_SYSTEM system;
    system.velocity = KS_VECTOR3{0.0f, 150.0f, 5.0f};
    // With a spread angle of 0 the velocity is passed on exactly, so these checks need no
    // tolerance.
    KSParticle* straight = EmitNow(system);
    EXPECT_EQ(straight->vx, 0.0f);
    EXPECT_EQ(straight->vy, 150.0f);
    EXPECT_EQ(straight->vz, 0.0f);  // z from the template, not the emission velocity

    system.spreadAngle = kPi / 2.0f;
    for (uint32_t seed : {1u, 99u, 123456789u}) {
        gRandomState = seed;
        KSParticle* p = EmitNow(system);
        Lcg g{seed};
        // Two steps skip the draws for the position (radius and angle); the third number decides
        // the turn.
        g.Step();
        g.Step();
        // The spread is the full opening angle, centred on the velocity. For a right angle, a
        // fraction of 0 turns by +45 degrees and a fraction of 1 by -45 degrees.
        const float turn = kPi / 4.0f - kPi / 2.0f * g.Fraction();
        // (0, 150) turned by `turn`.
        EXPECT_NEAR(p->vx, -150.0f * std::sin(turn), 1e-3);
        EXPECT_NEAR(p->vy, 150.0f * std::cos(turn), 1e-3);
        EXPECT_NEAR(std::hypot(p->vx, p->vy), 150.0f, 1e-3);
        // At the largest turn of 45 degrees the vertical speed is 150 * 0.7071, about 106.07, so
        // no particle may be slower upwards than that.
        EXPECT_GE(p->vy, 150.0f * std::cos(kPi / 4.0f) - 1e-3f);
    }
}

TEST_F(ParticleTest, ExtendedSystemGrowsAndAcceleratesAlongAndAcrossTheMotion) {
    KC_PARTICLE_SYSTEM_EX system;
    system.startSize = 4.0f;
    system.endSize = 20.0f;
    system.radial = 10.0f;
    system.tangent = 4.0f;
    system.gravity = KS_VECTOR3{};
    system.velocity = KS_VECTOR3{30.0f, 40.0f, 0.0f};
    KSParticle* p = EmitNow(system);
    system.emitting = 0;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->size, 4.0f);
    Run(system, 0.5f, 1);
    // Life has gone from 1 to 0.75, so a quarter of the growth is done: 4 + (20 - 4) * 0.25 = 8.
    EXPECT_FLOAT_EQ(p->size, 8.0f);
    EXPECT_FLOAT_EQ(p->x, 15.0f);  // moved by the velocity before the hook
    EXPECT_FLOAT_EQ(p->y, 20.0f);
    // Direction (0.6, 0.8): radial adds (3, 4), tangent turns by (-1.6, 1.2).
    EXPECT_FLOAT_EQ(p->vx, 31.4f);
    // Both accelerations are multiplied by the step of 0.5: 40 + 10 * 0.5 * 0.8 + 4 * 0.5 * 0.6 =
    // 45.2. The tangent acts along (-0.8, 0.6), the direction turned by a quarter.
    EXPECT_FLOAT_EQ(p->vy, 45.2f);
    EXPECT_FLOAT_EQ(p->vz, 0.0f);

    // A resting particle has no direction: it stays at rest.
    KC_PARTICLE_SYSTEM_EX still;
    still.gravity = KS_VECTOR3{};
    // The speed is 0, and dividing by it to get a direction would spread NaN into velocity and
    // position. The checks ask for exactly 0.
    still.velocity = KS_VECTOR3{};
    still.radial = 10.0f;
    still.tangent = 4.0f;
    KSParticle* q = EmitNow(still);
    still.emitting = 0;
    Run(still, 0.5f, 1);
    EXPECT_EQ(q->vx, 0.0f);
    EXPECT_EQ(q->vy, 0.0f);
}

TEST_F(ParticleTest, XmlReadsEveryItem) {
    G_PARTICLES particles;
    particles.LoadXml(Xml("<p texture='spark.png' multiply='0' maxCount='50' spreadAngle='0.5' frequency='20'"
                          " gravity='3 -4' area='100 20 7'>"
                          "<lifetime>1.5</lifetime><velocity>7 8</velocity><tangent>2</tangent>"
                          "<radial>-3</radial><startSize>4</startSize><endSize>20</endSize>"
                          "<startColor>255 128 0 64</startColor><averColor>0 0 255 0</averColor>"
                          "<endColor>51 255 255 255</endColor></p>"));
    const KC_PARTICLE_SYSTEM_EX& s = particles.system;
    EXPECT_EQ(particles.textureName, "spark.png");
    // multiply='0' clears bit 0x4 of the default 0x3416.
    EXPECT_EQ(s.renderState.value, 0x3412u);
    EXPECT_EQ(s.maxCount, 50);
    EXPECT_FLOAT_EQ(s.spreadAngle, 0.5f);
    EXPECT_FLOAT_EQ(s.frequency, 20.0f);
    EXPECT_FLOAT_EQ(s.interval, 0.05f);
    EXPECT_EQ(s.gravity.x, 3.0f);
    EXPECT_EQ(s.gravity.y, -4.0f);
    EXPECT_EQ(s.gravity.z, 0.0f);
    // 100 x 20 around the middle of the 800 x 600 screen.
    EXPECT_EQ(s.area.xMin, 350.0f);
    EXPECT_EQ(s.area.yMin, 290.0f);
    // The area holds edges, not a size: 400 - 50 and 400 + 50 across, 300 - 10 and 300 + 10 down.
    // Two numbers make it a rectangle, and the third, 7, is ignored and does not become the
    // radius.
    EXPECT_EQ(s.area.xMax, 450.0f);
    EXPECT_EQ(s.area.yMax, 310.0f);
    EXPECT_EQ(s.area.radius, 0.0f);
    EXPECT_EQ(s.templateParticle.lifetime, 1.5f);
    EXPECT_EQ(s.velocity.x, 7.0f);
    EXPECT_EQ(s.velocity.y, 8.0f);
    EXPECT_EQ(s.tangent, 2.0f);
    EXPECT_EQ(s.radial, -3.0f);
    EXPECT_EQ(s.startSize, 4.0f);
    EXPECT_EQ(s.endSize, 20.0f);
    // Colour text lists alpha first, then red, green and blue: 255 128 0 64 becomes FF 80 00 40.
    EXPECT_EQ(ColorToARGB(s.startColor), 0xFF800040u);
    EXPECT_FLOAT_EQ(s.startColor.r, 128.0f / 255.0f);
    EXPECT_EQ(ColorToARGB(s.averColor), 0x0000FF00u);
    EXPECT_EQ(ColorToARGB(s.endColor), 0x33FFFFFFu);
    // Still the default texture until acquired.
    EXPECT_EQ(s.texture, DefaultTexture());
}

TEST_F(ParticleTest, XmlRules) {
    // A fresh object supplies the defaults to compare with, so this block need not repeat most of
    // them.
    G_PARTICLES reference;
    {
        SCOPED_TRACE("nothing without a texture");
        G_PARTICLES particles;
        particles.LoadXml(Xml("<p multiply='0' maxCount='5' frequency='9' area='10'><lifetime>9</lifetime>"
                              "<startSize>3</startSize></p>"));
        EXPECT_EQ(particles.textureName, "");
        EXPECT_EQ(particles.system.renderState.value, reference.system.renderState.value);
        EXPECT_EQ(particles.system.maxCount, reference.system.maxCount);
        EXPECT_EQ(particles.system.frequency, reference.system.frequency);
        EXPECT_EQ(particles.system.area.radius, 0.0f);
        EXPECT_EQ(particles.system.templateParticle.lifetime, 2.0f);
        EXPECT_EQ(particles.system.startSize, 0.0f);
    }
    struct Multiply {
        const char* xml;
        uint32_t state;
    };
    // The word no acts like 0, while yes and T keep the bit. A missing attribute counts as yes.
    const Multiply multiplies[] = {
        {"<p texture='a' multiply='0'/>", 0x3412u}, {"<p texture='a' multiply='no'/>", 0x3412u},
        {"<p texture='a' multiply='yes'/>", 0x3416u}, {"<p texture='a' multiply='T'/>", 0x3416u},
        {"<p texture='a'/>", 0x3416u},
    };
    for (const Multiply& m : multiplies) {
        SCOPED_TRACE(m.xml);
        G_PARTICLES particles;
        particles.LoadXml(Xml(m.xml));
        EXPECT_EQ(particles.system.renderState.value, m.state);
    }
    {
        SCOPED_TRACE("multiply clears, then sets again");
        G_PARTICLES particles;
        particles.LoadXml(Xml("<p texture='a' multiply='0'/>"));
        // Loading into the same object must set the bit as well as clear it, or the first load's 0
        // would stick.
        particles.LoadXml(Xml("<p texture='a' multiply='1'/>"));
        EXPECT_EQ(particles.system.renderState.value, 0x3416u);
    }
    struct Area {
        const char* text;
        KSEmissionArea expected;
    };
    // Five different nonzero values, so a write to any field shows.
    const KSEmissionArea untouched{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // A single number has to zero xMax and yMax as well: an old nonzero xMax would still select
    // the rectangle. Text without a number leaves the whole area as it was.
    const Area areas[] = {
        {"10", {400.0f, 300.0f, 0.0f, 0.0f, 10.0f}},
        {"100 20", {350.0f, 290.0f, 450.0f, 310.0f, 0.0f}},
        {"", untouched},
        {"none", untouched},
    };
    for (const Area& a : areas) {
        SCOPED_TRACE(a.text);
        G_PARTICLES particles;
        particles.system.area = untouched;
        particles.LoadXml(Xml(std::string("<p texture='a' area='") + a.text + "'/>"));
        EXPECT_EQ(particles.system.area.xMin, a.expected.xMin);
        EXPECT_EQ(particles.system.area.yMin, a.expected.yMin);
        EXPECT_EQ(particles.system.area.xMax, a.expected.xMax);
        EXPECT_EQ(particles.system.area.yMax, a.expected.yMax);
        EXPECT_EQ(particles.system.area.radius, a.expected.radius);
    }
    {
        SCOPED_TRACE("the middle of an odd-sized screen is in whole pixels");
        application_.width = 801;
        application_.height = 601;
        G_PARTICLES particles;
        particles.LoadXml(Xml("<p texture='a' area='10'/>"));
        // The middle is found by integer division, 801 / 2 = 400. Half the area's size is not
        // rounded, so a width of 101 gives 400 - 50.5 = 349.5.
        EXPECT_EQ(particles.system.area.xMin, 400.0f);
        EXPECT_EQ(particles.system.area.yMin, 300.0f);
        particles.LoadXml(Xml("<p texture='a' area='101 21 7'/>"));
        EXPECT_EQ(particles.system.area.xMin, 349.5f);
        EXPECT_EQ(particles.system.area.xMax, 450.5f);
        EXPECT_EQ(particles.system.area.yMin, 289.5f);
        EXPECT_EQ(particles.system.area.yMax, 310.5f);
        EXPECT_EQ(particles.system.area.radius, 0.0f);
        // The blocks that follow share this application, so the usual size goes back.
        application_.width = 800;
        application_.height = 600;
    }
    {
        SCOPED_TRACE("frequency 0 emits nothing");
        G_PARTICLES particles;
        particles.LoadXml(Xml("<p texture='a' frequency='0'/>"));
        particles.system.emitting = 1;
        Run(particles.system, 1.0f / 60.0f, 60);
        EXPECT_EQ(particles.system.liveCount, 0);
    }
    {
        SCOPED_TRACE("short forms leave items alone");
        G_PARTICLES particles;
        // One number is too few for a vector and three are too few for a colour. An incomplete
        // item is dropped whole, so not even its first number is stored.
        particles.LoadXml(Xml("<p texture='a' gravity='5'><velocity>1</velocity><startColor>1 2 3</startColor></p>"));
        EXPECT_EQ(particles.system.gravity.y, 140.0f);
        EXPECT_EQ(particles.system.velocity.y, 150.0f);
        EXPECT_EQ(ColorToARGB(particles.system.startColor), 0xFFFFFFFFu);
    }
}

TEST_F(ParticleTest, TextureReferencesFollowAcquireReleaseCopyAndDestruction) {
    AddTexture("spark.png", 8, 12);
    {
        // Held by pointer and confined to this block, so that the count can be read again after
        // the object is destroyed.
        auto particles = std::make_unique<G_PARTICLES>();
        particles->LoadXml(Xml("<p texture='spark.png'/>"));
        particles->AcquireTexture();
        EXPECT_EQ(Refs("spark.png"), 1);
        EXPECT_EQ(particles->system.textureHeight, 12);
        // A second call must not add a reference, because one release is expected to bring the
        // count to 0.
        particles->AcquireTexture();  // already held
        EXPECT_EQ(Refs("spark.png"), 1);

        particles->system.emitting = 1;
        particles->system.SetFrequency(100.0f);
        Run(particles->system, 1.0f / 60.0f, 5);
        ASSERT_EQ(particles->system.liveCount, 5);
        {
            // The copy takes a reference of its own, along with the settings and the emitting
            // flag. The five live particles stay with the source, and the copy starts with an
            // empty list.
            G_PARTICLES copy(*particles);
            EXPECT_EQ(Refs("spark.png"), 2);
            EXPECT_EQ(copy.system.liveCount, 0);
            EXPECT_EQ(copy.system.liveList, nullptr);
            EXPECT_EQ(copy.system.emitting, 1);
            EXPECT_EQ(copy.textureName, "spark.png");
            EXPECT_EQ(copy.system.frequency, 100.0f);
        }
        EXPECT_EQ(Refs("spark.png"), 1);
        particles->ReleaseTexture();
        EXPECT_EQ(Refs("spark.png"), 0);
        EXPECT_EQ(particles->system.texture, DefaultTexture());
        // The texture height follows the texture back to the default one, as it followed spark.png
        // to 12 before.
        EXPECT_EQ(particles->system.textureHeight, 16);
        particles->ReleaseTexture();  // the default texture is nobody's reference
        EXPECT_EQ(Refs("spark.png"), 0);
        particles->AcquireTexture();
        EXPECT_EQ(Refs("spark.png"), 1);
    }
    EXPECT_EQ(Refs("spark.png"), 0);  // destruction gave it back

    G_PARTICLES missing;
    missing.LoadXml(Xml("<p texture='missing.png'/>"));
    // No texture was registered under this name, so the lookup fails and the default texture stays
    // in use.
    missing.AcquireTexture();
    EXPECT_EQ(missing.system.texture, DefaultTexture());

    G_PARTICLES unnamed;
    unnamed.AcquireTexture();
    EXPECT_EQ(unnamed.system.texture, DefaultTexture());
}

TEST_F(ParticleTest, ExtendedCopyKeepsItsOwnSettings) {
    G_PARTICLES particles;
    particles.LoadXml(Xml("<p texture='a'><startSize>4</startSize><endSize>20</endSize><tangent>1</tangent>"
                          "<radial>2</radial></p>"));
    G_PARTICLES copy(particles);
    EXPECT_EQ(copy.system.startSize, 4.0f);
    EXPECT_EQ(copy.system.endSize, 20.0f);
    EXPECT_EQ(copy.system.tangent, 1.0f);
    EXPECT_EQ(copy.system.radial, 2.0f);
    KSParticle* p = EmitNow(copy.system);
    // The size of 4 comes from startSize. Without the extended behaviour it would be 16, the
    // height of the default texture.
    EXPECT_EQ(p->size, 4.0f);  // the copy's own hook
}

}  // namespace
}  // namespace KAV::test
