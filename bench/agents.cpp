// One World frame with 300 NavMeshAgent components walking on a baked 60 x 60 floor with pillars,
// each picking a new goal when it arrives.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"

using namespace engine;

namespace {

// Advances the caller's seed twice, once per axis, so a fixed start seed gives the same sequence
// of points in every run. Unsigned overflow simply wraps. Sixteen bits above the lowest eight,
// which repeat soonest in such a generator, are scaled to -28..28: 0 gives -28 and 65535 gives 28,
// so goals keep 2 units from the edge of the floor.
glm::vec3 Goal(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    const float x = float(seed >> 8 & 0xffff) / 65535.0f * 56.0f - 28.0f;
    seed = seed * 1664525u + 1013904223u;
    const float z = float(seed >> 8 & 0xffff) / 65535.0f * 56.0f - 28.0f;
    return {x, 0.0f, z};
}

void BM_WorldFrame300Agents(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetLocalScale({6, 1, 6});
    floor->AddComponent<MeshFilter>()->mesh.name = "Plane";
    floor->AddComponent<NavMeshSurface>();
    GameObject* pillars = GameObject::Create("Pillars");
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            GameObject* p = GameObject::Create("Pillar", pillars->transform());
            // Half the height of 3, so each pillar stands on the floor.
            p->transform()->SetPosition({i * 10.0f, 1.5f, j * 10.0f});
            p->transform()->SetLocalScale({2, 3, 2});
            p->AddComponent<MeshFilter>()->mesh.name = "Cube";
        }
    // The pillars get a surface of their own under one parent, so the not-walkable area applies to
    // them and not to the floor.
    pillars->AddComponent<NavMeshSurface>()->defaultArea = nav::kNotWalkableArea;

    uint32_t seed = 7;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("Agent");
        go->transform()->SetPosition(Goal(seed));
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetDestination(Goal(seed));
        agents.push_back(agent);
    }
    for (auto _ : state) {
        // Goals are renewed before the step, so an agent that arrives in one frame sets off again
        // in the next and the load stays steady.
        for (NavMeshAgent* a : agents)
            if (a->remainingDistance() <= 0.01f) a->SetDestination(Goal(seed));
        world.Step(1.0f / 30.0f);
    }
}
BENCHMARK(BM_WorldFrame300Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
