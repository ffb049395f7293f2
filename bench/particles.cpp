// One update of a particle system's live list (age, colour, gravity, move, extended
// hook) against the same arithmetic over a plain array of particles (reference), the
// extended system against a reference that does its extended step as well.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/RunReporter.h"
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

// The base step over one particle of a plain array, as the system does it.
inline void BaseStep(KSParticle& p, const KC_PARTICLE_SYSTEM& colours, const KS_VECTOR3& g) {
    p.life -= kDelta / p.lifetime;
    const KS_COLORf& a = p.life > 0.5f ? colours.startColor : colours.averColor;
    const KS_COLORf& b = p.life > 0.5f ? colours.averColor : colours.endColor;
    const float t = p.life > 0.5f ? (1.0f - p.life) * 2.0f : 1.0f - 2.0f * p.life;
    p.color = ColorToARGB(
        KS_COLORf{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
    p.vx += g.x * kDelta;
    p.vy += g.y * kDelta;
    p.vz += g.z * kDelta;
    p.x += p.vx * kDelta;
    p.y += p.vy * kDelta;
    p.z += p.vz * kDelta;
}

// Reference: the base step over a contiguous array, no list, no hook.
void BM_ReferenceArray(benchmark::State& state) {
    KC_PARTICLE_SYSTEM colours;
    std::vector<KSParticle> particles(size_t(state.range(0)));
    for (KSParticle& p : particles) p.lifetime = 1.0e9f;
    const KS_VECTOR3 g = colours.gravity;
    for (auto _ : state) {
        for (KSParticle& p : particles) BaseStep(p, colours, g);
        benchmark::DoNotOptimize(particles.front().x);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reference for the extended system: the same array with the extended step written in
// (size towards the end size, the direction's square root, radial and tangential pull).
void BM_ReferenceArrayExtended(benchmark::State& state) {
    KC_PARTICLE_SYSTEM_EX settings;
    settings.startSize = 4.0f;
    settings.endSize = 20.0f;
    settings.radial = 10.0f;
    settings.tangent = 4.0f;
    // The particles the system itself emits, velocities and all.
    Fill(settings, int(state.range(0)));
    std::vector<KSParticle> particles;
    for (const KSParticle* p = settings.liveList; p != nullptr; p = p->next) particles.push_back(*p);
    const KS_VECTOR3 g = settings.gravity;
    const float grow = settings.endSize - settings.startSize;
    for (auto _ : state) {
        for (KSParticle& p : particles) {
            BaseStep(p, settings, g);
            p.size += grow * kDelta / p.lifetime;
            float nx = p.vx, ny = p.vy, nz = p.vz;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length != 0.0f) {
                nx /= length;
                ny /= length;
                nz /= length;
            }
            p.vx += nx * settings.radial * kDelta;
            p.vy += ny * settings.radial * kDelta;
            p.vz += nz * settings.radial * kDelta;
            p.vx -= ny * settings.tangent * kDelta;
            p.vy += nx * settings.tangent * kDelta;
            p.vz += nz * settings.tangent * kDelta;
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
BENCHMARK(BM_ReferenceArrayExtended)->Arg(512)->Arg(8096);
BENCHMARK(BM_SystemChurn);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nparticles per second, system / plain array with the same arithmetic:\n");
    for (const char* count : {"512", "8096"}) {
        for (const auto& [system, reference] : {std::pair{"BM_SystemUpdate", "BM_ReferenceArray"},
                                                std::pair{"BM_ExtendedSystemUpdate", "BM_ReferenceArrayExtended"}}) {
            const double a = reporter.Counter(std::string(system) + "/" + count);
            const double b = reporter.Counter(std::string(reference) + "/" + count);
            if (a > 0 && b > 0) std::printf("  %-24s %5s particles: %.3f\n", system + 3, count, a / b);
        }
    }
    benchmark::Shutdown();
    return 0;
}
