// The first frame's fixed costs: the sound content (mixer, clip list and every clip under
// content/audio) loaded by the first audio update, then one frame. The goal is 5 ms (budget_ms).
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/engine/EngineComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/io/Paths.h"

using namespace engine;

namespace {

void BM_FirstFrameWithSoundContent(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Paths::SetContentDir(std::string(DT_SOURCE_DIR) + "/content");
    RegisterEngineComponents();
    int clips = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            state.ResumeTiming();
            AudioService::LoadContent();
            world.Step(1.0f / 35);
            state.PauseTiming();
            clips = int(AudioService::Clips().Count());
        }
        state.ResumeTiming();
    }
    state.counters["clips"] = clips;
    state.counters["budget_ms"] = 5;
}
BENCHMARK(BM_FirstFrameWithSoundContent)->Unit(benchmark::kMillisecond);

}  // namespace
