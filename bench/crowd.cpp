// One World frame of a mission scene with 150 NPCs from the "Npc_Crowd" template on a baked floor,
// in mixed states: idle, walking, shooting at each other, drawing guns and guarding two bosses.
// The busy frame adds what a city mission places besides: dressed crowds with reserved looks,
// vehicles on their lanes and pigeon flocks; its frame time is the game logic of one frame
// (components, routines, animators, physics and navigation; nothing is drawn).
#include <benchmark/benchmark.h>

#include "bench/MissionCrowd.h"
#include "core/SoundComponents.h"
#include "crowd/CrowdComponents.h"
#include "data/DataComponents.h"
#include "data/EconomyTypes.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "services/ServicesTypes.h"

using namespace engine;

namespace {

void RegisterAll() {
    dt::RegisterServicesTypes();
    dt::RegisterEconomyTypes();
    dt::RegisterDataComponents();
    dt::RegisterGameplayComponents();
    dt::RegisterCrowdComponents();
    dt::RegisterSoundComponents();
}

void BM_WorldFrame150Npcs(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    RegisterAll();
    bench::MakeMissionCrowd({.npcs = 150, .busy = false});
    world.Step(1.0f / 30.0f);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 30.0f);
    for (auto _ : state) world.Step(1.0f / 30.0f);
}
BENCHMARK(BM_WorldFrame150Npcs)->Unit(benchmark::kMicrosecond);

// The busiest city frame: the dressed crowd, eight vehicle lanes and four pigeon flocks, measured
// after Play while the vehicles drive and the pigeons fly.
void BM_BusyMissionFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    RegisterAll();
    Random::InitState(42);
    Instantiate(TemplateRef{"SoundManager"});
    const bench::CrowdCounts counts = bench::MakeMissionCrowd({.npcs = 150, .busy = true});
    world.Step(1.0f / 30.0f);
    dt::UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 30.0f);
    for (auto _ : state) world.Step(1.0f / 30.0f);
    state.counters["npcs"] = counts.npcs;
    state.counters["vehicles"] = counts.vehicles;
    state.counters["pigeons"] = counts.pigeons;
}
BENCHMARK(BM_BusyMissionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
