// One update of a particle system's live list (age, colour, gravity, move, extended
// hook) against the same arithmetic over a plain array of particles (reference).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/runtime/FrameTimer.h"

namespace {

using namespace KAV;

constexpr float kDelta = 1.0f / 60.0f;

// n particles that outlive any run: the list stays the same length.
template <class System>
void Fill(System& system, int n) {
    system.templateParticle.lifetime = 1.0e9f;
    system.maxCount = n;
    system.emitting = 1;
    for (int i = 0; i < n; ++i) {
        system.sinceEmission = system.interval;
        system.Emit();
    }
    system.emitting = 0;
}

void BM_SystemUpdate(benchmark::State& state) {
    gFrameDelta = kDelta;
    KC_PARTICLE_SYSTEM system;
    Fill(system, int(state.range(0)));
    for (auto _ : state) {
        system.Update();
        benchmark::DoNotOptimize(system.liveList->x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExtendedSystemUpdate(benchmark::State& state) {
    gFrameDelta = kDelta;
    KC_PARTICLE_SYSTEM_EX system;
    system.startSize = 4.0f;
    system.endSize = 20.0f;
    system.radial = 10.0f;
    system.tangent = 4.0f;
    Fill(system, int(state.range(0)));
    for (auto _ : state) {
        system.Update();
        benchmark::DoNotOptimize(system.liveList->x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reference: the base step over a contiguous array, no list, no hook.
void BM_ReferenceArray(benchmark::State& state) {
    KC_PARTICLE_SYSTEM colours;
    std::vector<KSParticle> particles(size_t(state.range(0)));
    for (KSParticle& p : particles) p.lifetime = 1.0e9f;
    const KS_VECTOR3 g = colours.gravity;
    for (auto _ : state) {
        for (KSParticle& p : particles) {
            p.life -= kDelta / p.lifetime;
            const KS_COLORf& a = p.life > 0.5f ? colours.startColor : colours.averColor;
            const KS_COLORf& b = p.life > 0.5f ? colours.averColor : colours.endColor;
            const float t = p.life > 0.5f ? (1.0f - p.life) * 2.0f : 1.0f - 2.0f * p.life;
            p.color = ColorToARGB(KS_COLORf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                                            a.a + (b.a - a.a) * t});
            p.vx += g.x * kDelta;
            p.vy += g.y * kDelta;
            p.vz += g.z * kDelta;
            p.x += p.vx * kDelta;
            p.y += p.vy * kDelta;
            p.z += p.vz * kDelta;
        }
        benchmark::DoNotOptimize(particles.front().x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A short-lived stream: every update emits one particle and frees one.
void BM_SystemChurn(benchmark::State& state) {
    gFrameDelta = kDelta;
    KC_PARTICLE_SYSTEM system;
    system.templateParticle.lifetime = 0.5f;
    system.SetFrequency(1000.0f);
    system.emitting = 1;
    for (int i = 0; i < 120; ++i) system.Update();
    for (auto _ : state) system.Update();
    state.counters["live"] = float(system.liveCount);
}

}  // namespace

BENCHMARK(BM_SystemUpdate)->Arg(512)->Arg(8096);
BENCHMARK(BM_ExtendedSystemUpdate)->Arg(512)->Arg(8096);
BENCHMARK(BM_ReferenceArray)->Arg(512)->Arg(8096);
BENCHMARK(BM_SystemChurn);

BENCHMARK_MAIN();
