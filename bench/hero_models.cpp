// Hero models made and taken away in bulk: 300 copies of the "Hero_Agent_0" template (59 objects,
// 19 mesh renderers each) instantiated, destroyed and the frame's end run. The goal is 5 ms for
// the 300; the counter budget_ms names it. A second case adds the crowd's parts to each copy
// (agent, 3D sound, particles, trail, animator, collider), whose lists shrink the same way.
#include <benchmark/benchmark.h>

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

void Run(benchmark::State& state, bool crowdParts) {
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
    std::vector<GameObject*> made(300);
    world.Step(1.0f / 35);
    for (auto _ : state) {
        for (auto& g : made) g = Instantiate(prototype);
        for (GameObject* g : made) Destroy(g);
        world.Step(1.0f / 35);
    }
    state.counters["budget_ms"] = 5;
    state.SetItemsProcessed(state.iterations() * 300);
}

void BM_HeroModels300MadeAndDestroyed(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_HeroModels300MadeAndDestroyed)->Unit(benchmark::kMillisecond);

void BM_HeroModels300WithCrowdParts(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_HeroModels300WithCrowdParts)->Unit(benchmark::kMillisecond);

}  // namespace
