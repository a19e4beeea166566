// Hero models made and taken away in bulk: 300 copies of the "Hero_Agent_0" template (59 objects,
// 19 mesh renderers each, plus the four prop models each copy makes at its start) instantiated,
// destroyed and the frame's end run. Budget: 5 ms for the 300 (counter budget_ms); make_ms and
// step_ms split the time between the copies and the frame that starts and destroys them. The 300
// copies' objects (about 10 MB, 32 KB a copy with its props; the upgrade table is shared) outgrow
// the caches, so the time per copy is above what a few copies cost: BM_HeroModels10MadeAndDestroyed
// shows that in-cache rate. Each copy lies in creation order in the pool's runs (ObjectPool.h), so
// the misses are in order and prefetched; that halved the 300 (13 ms to 7-8 ms on a quiet core).
// A second case adds the crowd's parts to each copy (agent, 3D sound, particles, trail, animator,
// collider). Profile one make and one frame with callgrind (--toggle-collect on
// engine::World::Step, and on the one-argument Instantiate: a pattern ending in "*)" also takes the
// props' copies inside the frame): about 134 K instructions a copy (make 67 K, frame 67 K), 38 M
// for the first 300 with 337 K LL misses (--cache-sim=yes --LL=524288,8,64; it models no
// prefetcher, so the runs do not lower it). Since then about 107 K a copy (make 51 K, frame 56 K):
// on a quiet pinned core the 300 take 4.2-4.8 ms (medians of 9-15), the 10 copies 0.14 ms; when the
// virtual machine's neighbours load the shared L3 and memory the 300 rise to 6-10 ms.
// The frame alone (steady iterations, LL 512 KB): 56 K instructions and 680 LL misses a copy
// (63 K before the destroy walk read ahead in address order and kept its lists between frames).
// The make alone (steady iterations, the props' copies in the frame apart): 51 K instructions a
// copy (59 K before the parts were activated as they are made and the copy's batch left unsorted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "data/DataComponents.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/fx/ParticleSystem.h"
#include "platform/engine/fx/TrailRenderer.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"

using namespace engine;

namespace {

void Run(benchmark::State& state, bool crowdParts, size_t copies) {
    Log::SetStderrEnabled(false);
    Paths::SetContentDir(std::string(DT_SOURCE_DIR) + "/content");
    World world;
    RegisterEngineComponents();
    dt::RegisterDataComponents();
    GameObject* prototype = Templates::Get("Hero_Agent_0");
    if (!prototype) {
        state.SkipWithError("no Hero_Agent_0 template");
        return;
    }
    if (crowdParts) {
        prototype->AddComponent<NavMeshAgent>();
        prototype->AddComponent<AudioSource>();
        prototype->AddComponent<ParticleSystem>();
        prototype->AddComponent<TrailRenderer>();
        prototype->AddComponent<Animator>();
        prototype->AddComponent<BoxCollider>();
    }
    std::vector<GameObject*> made(copies);
    world.Step(1.0f / 35);
    using Clock = std::chrono::steady_clock;
    Clock::duration make{}, step{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& g : made) g = Instantiate(prototype);
        const auto t1 = Clock::now();
        for (GameObject* g : made) Destroy(g);
        world.Step(1.0f / 35);
        make += t1 - t0;
        step += Clock::now() - t1;
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["make_ms"] = std::chrono::duration<double, std::milli>(make).count() / n;
    state.counters["step_ms"] = std::chrono::duration<double, std::milli>(step).count() / n;
    if (copies == 300 && !crowdParts) state.counters["budget_ms"] = 5;  // the crowd's parts: for comparison
    state.SetItemsProcessed(state.iterations() * int64_t(copies));
}

void BM_HeroModels300MadeAndDestroyed(benchmark::State& state) {
    Run(state, false, 300);
}
BENCHMARK(BM_HeroModels300MadeAndDestroyed)->Unit(benchmark::kMillisecond);

void BM_HeroModels300WithCrowdParts(benchmark::State& state) {
    Run(state, true, 300);
}
BENCHMARK(BM_HeroModels300WithCrowdParts)->Unit(benchmark::kMillisecond);

void BM_HeroModels10MadeAndDestroyed(benchmark::State& state) {
    Run(state, false, 10);
}
BENCHMARK(BM_HeroModels10MadeAndDestroyed)->Unit(benchmark::kMillisecond);

}  // namespace
