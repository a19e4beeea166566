// One frame of 500 animators of a typical character graph (parameters set, a trigger now and then,
// looping clips with events, transitions with durations): the bare cores, then the same graph on
// Animator components stepped by a World, whose events reach a receiver component by name.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/AnimatorCore.h"

using namespace engine;

namespace {

std::shared_ptr<const AnimatorController> Graph() {
    using nlohmann::json;
    json states = json::array();
    for (const char* name : {"Idle", "Walk", "Run", "Aim", "Shoot", "Death"}) {
        json s = {{"name", name},
                  {"length", 1.0},
                  {"loop", true},
                  {"events", {{{"time", 0.5}, {"function", "cbStep"}, {"int", 1}}}}};
        s["transitions"] = {
            {{"to", "Walk"},
             {"duration", 0.2},
             {"conditions",
              {{{"parameter", "Speed"}, {"mode", "greater"}, {"threshold", 0.1}},
               {{"parameter", "Speed"}, {"mode", "less"}, {"threshold", 1.5}}}}},
            {{"to", "Run"},
             {"duration", 0.2},
             {"conditions", {{{"parameter", "Speed"}, {"mode", "greater"}, {"threshold", 1.5}}}}},
            {{"to", "Idle"},
             {"hasExitTime", true},
             {"exitTime", 0.9},
             {"duration", 0.1},
             {"conditions", {{{"parameter", "Speed"}, {"mode", "less"}, {"threshold", 0.1}}}}}};
        states.push_back(s);
    }
    json j = {
        {"parameters",
         {{{"name", "Speed"}, {"type", "float"}},
          {{"name", "Aim"}, {"type", "trigger"}},
          {{"name", "Shoot"}, {"type", "trigger"}},
          {{"name", "Death"}, {"type", "trigger"}}}},
        {"states", states},
        {"anyStateTransitions",
         {{{"to", "Aim"}, {"duration", 0.1}, {"conditions", {{{"parameter", "Aim"}, {"mode", "if"}}}}},
          {{"to", "Shoot"}, {"duration", 0}, {"conditions", {{{"parameter", "Shoot"}, {"mode", "if"}}}}}}}};
    return AnimatorController::FromJson(j);
}

// Drives the cores directly, with no World or components, so its time can be set against the
// component benchmark below, which feeds the same pattern of parameters.
void BM_AnimatorFrame500(benchmark::State& state) {
    auto controller = Graph();
    std::vector<std::unique_ptr<AnimatorCore>> animators;
    int events = 0;
    for (int i = 0; i < 500; ++i) {
        animators.push_back(std::make_unique<AnimatorCore>(controller));
        animators.back()->SetEventSink([&events](const AnimationEvent&) { ++events; });
    }
    // Hashed once, outside the timed loop, so the frames measure animator work and not string
    // hashing.
    static const int32_t kSpeed = StringToHash("Speed"), kAim = StringToHash("Aim"),
                         kShoot = StringToHash("Shoot");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            auto& a = *animators[i];
            // Speed climbs by 0.01 a frame from 0 to 2.99 and then drops back to 0. Adding the
            // index spreads the animators over that cycle: in frame 1, animator 0 gets 0.01,
            // animator 100 gets 1.01 and animator 200 gets 2.01, so all three gaits are asked for
            // at once.
            a.SetFloat(kSpeed, static_cast<float>((frame + i) % 300) / 100.0f);
            // 97 and 131 are primes, so the two triggers coincide on one animator only every 12707
            // frames. Of the 500, five or six get Aim in a frame and three or four get Shoot.
            if ((frame + i) % 97 == 0) a.SetTrigger(kAim);
            if ((frame + i) % 131 == 0) a.SetTrigger(kShoot);
            a.Update(1.0f / 60.0f);
        }
    }
    // Keeps the event count observable, so the compiler cannot drop the work that feeds it.
    benchmark::DoNotOptimize(events);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_AnimatorFrame500);

// Receives the clip events by name. The string registered here must match the "function" of the
// events in Graph(), and each event passes its int of 1, so steps counts the events received.
class StepReceiver : public Component {
    ENGINE_COMPONENT(StepReceiver, Component)
    static void Reflect(TypeBuilder<StepReceiver>& t) { t.Message("cbStep", &StepReceiver::cbStep); }
    void cbStep(int n) { steps += n; }
    int steps = 0;
};

void BM_WorldFrame500Animators(benchmark::State& state) {
    World world;
    RegisterAnimatorComponents();
    auto controller = Graph();
    std::vector<Animator*> animators;
    for (int i = 0; i < 500; ++i) {
        GameObject* go = GameObject::Create("Npc");
        // The receiver sits on the animator's own object, where the clip events are delivered.
        go->AddComponent<StepReceiver>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    static const int32_t kSpeed = StringToHash("Speed"), kAim = StringToHash("Aim"),
                         kShoot = StringToHash("Shoot");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            a.SetFloat(kSpeed, static_cast<float>((frame + i) % 300) / 100.0f);
            if ((frame + i) % 97 == 0) a.SetTrigger(kAim);
            if ((frame + i) % 131 == 0) a.SetTrigger(kShoot);
        }
        // The loop above only sets parameters; the animators advance inside this step, so the time
        // also covers the World's own frame work.
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_WorldFrame500Animators);

}  // namespace
