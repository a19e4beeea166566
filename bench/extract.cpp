// The renderer's scene extraction: 200 figures of 20 mesh renderers (4,000 meshes, three levels
// deep) before one camera, a tenth of the figures moving each frame, plus 2,000 renderers on
// inactive objects that must cost nothing. The goal is 1 ms; the counter budget_us names it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/render/SceneExtractor.h"

using namespace engine;

namespace {

// Builds a grid of figures and times how long the extractor takes to turn the scene into a
// RenderFrame. Each figure is a root with limbs and parts, and only the parts carry meshes.
// Inactive figures are built the same way but never moved. The timed loop moves some active
// figures, then extracts; the world is stepped only once, before it.
GameObject* Figure(int index, bool active) {
    GameObject* root = GameObject::Create("Figure");
    // Twenty figures to a row, 2 units apart: index 27 lands at x 14, z 2.
    root->transform()->SetPosition({float(index % 20) * 2.0f, 0, float(index / 20) * 2.0f});
    for (int limb = 0; limb < 4; ++limb) {
        GameObject* l = GameObject::Create("Limb", root->transform());
        l->transform()->SetLocalPosition({0.2f * float(limb), 1, 0});
        for (int part = 0; part < 5; ++part) {
            GameObject* p = GameObject::Create("Part", l->transform());
            p->transform()->SetLocalPosition({0, 0.1f * float(part), 0});
            p->AddComponent<MeshFilter>()->mesh.name = part % 2 ? "Cube" : "Sphere";
            p->AddComponent<MeshRenderer>();
        }
    }
    root->SetActive(active);
    return root;
}

void BM_Extract4000Meshes(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({20, 10, -20});
    std::vector<GameObject*> figures;
    for (int i = 0; i < 200; ++i) figures.push_back(Figure(i, true));
    // The returned pointers are dropped, so the moving loop never touches these 100 figures.
    for (int i = 0; i < 100; ++i) Figure(i, false);
    world.Step(1.0f / 35);
    int frame = 0;
    size_t meshes = 0;
    render::RenderFrame f;
    for (auto _ : state) {
        ++frame;
        // Frame 1 moves figures 1, 11, up to 191; ten frames in a row reach all 200 once.
        for (size_t i = frame % 10; i < figures.size(); i += 10)
            figures[i]->transform()->SetLocalPosition({float(i % 20) * 2.0f, 0.01f * float(frame % 7), 0});
        // Emptied before each extraction, inside the timed part, so the mesh count starts from
        // zero.
        f = {};
        render::SceneExtractor::Extract(f);
        meshes = f.meshes.size();
    }
    state.counters["meshes"] = double(meshes);
    state.counters["budget_us"] = 1000;
}
BENCHMARK(BM_Extract4000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace
