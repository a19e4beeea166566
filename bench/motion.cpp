// One frame of 150 animated figures of 20 bones each: every animator steps its graph, samples its
// clips onto the bones and, in a transition, blends two clips (rotations by slerp). Reported as a
// share of the 28.6 ms frame (35 fps); the goal is under 2 %.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"

using namespace engine;
using nlohmann::json;

namespace {

// Times World::Step over 150 separate bone hierarchies whose animators share one two-state
// controller built from JSON. The clip curves name their bones by path, so the hierarchy made in
// the benchmark must have the names and nesting those paths spell out. Each iteration first sets
// Speed on every animator, outside the inner clock, then steps the world once.
constexpr int kFigures = 150;
constexpr int kBones = 20;
constexpr double kFrameMs = 28.6;

// Joins the names from the top of the bone's chain down to the bone, leaving out the figure's
// root: bone 3 gives B0/B1/B2/B3 and bone 12 gives B10/B11/B12.
std::string BonePath(int bone) {
    // Two chains of ten, like two legs and a spine with arms folded in.
    std::string path;
    for (int i = bone < 10 ? 0 : 10; i <= bone; ++i)
        path += (path.empty() ? "" : "/") + ("B" + std::to_string(i));
    return path;
}

// Five keys a quarter of the length apart alternate in sign and end on the starting value, so a
// loop closes without a jump. Curve(30, 1) runs -30, 30, -30, 30, -30.
json Curve(float amplitude, float length) {
    json keys = json::array();
    for (int k = 0; k <= 4; ++k)
        keys.push_back({{"time", length * k / 4}, {"value", amplitude * ((k % 2) ? 1 : -1)}});
    return {{"keys", keys}};
}

json Clip(float amplitude, float length) {
    json curves = json::array();
    for (int b = 0; b < kBones; ++b)
        curves.push_back({{"path", BonePath(b)},
                          {"property", "localRotation"},
                          {"x", Curve(amplitude, length)},
                          {"y", Curve(amplitude * 0.3f, length)},
                          {"z", Curve(amplitude * 0.1f, length)}});
    curves.push_back({{"path", "B0"}, {"property", "localPosition"}, {"y", Curve(0.05f, length)}});
    return {{"length", length}, {"loop", true}, {"curves", curves}};
}

std::shared_ptr<const AnimatorController> Graph() {
    auto to = [](const char* state, const char* mode, float threshold) {
        // A braced json list becomes an object when every element is a pair led by a string; the
        // extra braces around the condition make it an array of one object.
        return json{{"to", state},
                    {"duration", 0.25},
                    {"conditions", {{{"parameter", "Speed"}, {"mode", mode}, {"threshold", threshold}}}}};
    };
    json states = {{{"name", "Idle"}, {"clip", Clip(5, 2)}, {"transitions", {to("Walk", "greater", 0.5f)}}},
                   {{"name", "Walk"}, {"clip", Clip(30, 1)}, {"transitions", {to("Idle", "less", 0.5f)}}}};
    return AnimatorController::FromJson(
        {{"parameters", {{{"name", "Speed"}, {"type", "float"}}}}, {"states", states}});
}

void BM_MotionFrame150x20(benchmark::State& state) {
    World world;
    RegisterAnimatorComponents();
    auto controller = Graph();
    std::vector<Animator*> animators;
    for (int f = 0; f < kFigures; ++f) {
        GameObject* root = GameObject::Create("Figure");
        std::vector<Transform*> bones;
        for (int b = 0; b < kBones; ++b) {
            GameObject* bone = GameObject::Create("B" + std::to_string(b));
            // Bones 0 and 10 hang from the root and start the two chains that BonePath spells out.
            Transform* parent = (b == 0 || b == 10) ? root->transform() : bones.back();
            bone->transform()->SetParent(parent, false);
            bones.push_back(bone->transform());
        }
        auto* a = root->AddComponent<Animator>();
        a->SetController(controller);
        animators.push_back(a);
    }
    world.Step(1.0f / 60.0f);
    int frame = 0;
    double total = 0;
    for (auto _ : state) {
        // Speed holds for blocks of 20 frames, shifted by index: figure 0 gets 0 in frames 1 to
        // 19, 1 in 20 to 59 and 0 again from 60, crossing the 0.5 threshold each time.
        ++frame;
        // About a third of the figures are blending at any time.
        for (size_t i = 0; i < animators.size(); ++i)
            animators[i]->SetFloat("Speed", ((frame / 20 + int(i)) % 3) ? 1.0f : 0.0f);
        auto t0 = std::chrono::steady_clock::now();
        world.Step(1.0f / 60.0f);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    // An average step of 0.286 ms reports 1 percent; with no iterations the share is 0.
    state.counters["frame_share_pct"] = state.iterations() ? total / state.iterations() / kFrameMs * 100 : 0;
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_MotionFrame150x20)->Unit(benchmark::kMicrosecond);

}  // namespace
