// Engine core speed: instantiating and destroying many objects, and one frame of many components.
#include <benchmark/benchmark.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace {

// Measures two engine loads with a component whose update is one addition, so the time is mostly
// the engine's own. One benchmark copies a small parent-and-child object in bulk, destroys the
// copies and steps the world; the other steps a world filled with these components. Each builds
// its own World before timing starts.
class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner, engine::Component)
    static void Reflect(engine::TypeBuilder<Spinner>& t) { t.Field("_speed", &Spinner::_speed); }
    float _speed = 1.f;
    float angle = 0.f;
    void Update() override { angle += _speed; }
};

void InstantiateAndDestroy10k(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::World world;
    engine::GameObject* original = engine::GameObject::Create("Original");
    original->AddComponent<Spinner>();
    engine::GameObject::Create("Child", original->transform());
    original->SetActive(false);
    std::vector<engine::GameObject*> made(10000);
    for (auto _ : state) {
        for (auto& g : made) g = engine::Instantiate(original);
        for (auto* g : made) engine::Destroy(g);
        // The step is timed too, so an iteration includes the frame that follows the Destroy
        // calls.
        world.Step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(InstantiateAndDestroy10k)->Unit(benchmark::kMillisecond);

void Frame5000Components(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    engine::World world;
    for (int i = 0; i < 5000; ++i) engine::GameObject::Create("S")->AddComponent<Spinner>();
    // One untimed frame first, so first-frame work stays out of the measurement.
    world.Step(1.f / 60.f);
    for (auto _ : state) world.Step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(Frame5000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
