// One navigation frame: 300 agents walking on a baked 60 x 60 floor with pillars, each picking a
// new goal when it arrives.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/nav/NavWorld.h"

using namespace engine::nav;

namespace {

// Bakes a flat quad and 25 unwalkable boxes into a NavWorld, then places 300 agents and times
// updates of 1/30 s. Start points and goals come from one seeded sequence, and giving arrived
// agents a new goal is part of the timed work.
void AddQuad(std::vector<NavSourceMesh>& out, glm::vec3 min, glm::vec3 max) {
    NavSourceMesh m;
    m.vertices = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z}, {min.x, min.y, max.z}};
    // This winding turns both triangles' normals towards +y, so the floor faces up.
    m.indices = {0, 2, 1, 0, 3, 2};
    out.push_back(std::move(m));
}

// The bits of a corner's index pick max over min for x, y and z: corner 5 (binary 101) is max x,
// min y, max z. The index list depends on that numbering.
void AddBox(std::vector<NavSourceMesh>& out, glm::vec3 min, glm::vec3 max) {
    NavSourceMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z});
    m.indices = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2,
                 1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    m.area = kNotWalkableArea;
    out.push_back(std::move(m));
}

glm::vec3 Goal(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    // The shift binds before the mask, so 16 middle bits are scaled to -28..28, two units inside
    // the floor's edge.
    const float x = float(seed >> 8 & 0xffff) / 65535.0f * 56.0f - 28.0f;
    seed = seed * 1664525u + 1013904223u;
    const float z = float(seed >> 8 & 0xffff) / 65535.0f * 56.0f - 28.0f;
    return {x, 0.0f, z};
}

void BM_NavigationFrame300Agents(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    std::vector<NavSourceMesh> scene;
    AddQuad(scene, {-30, 0, -30}, {30, 0, 30});
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            AddBox(scene, {i * 10.0f - 1, 0, j * 10.0f - 1}, {i * 10.0f + 1, 3, j * 10.0f + 1});
    NavWorld world;
    // Agents are created only after a successful bake.
    if (!world.Bake(scene)) {
        state.SkipWithError("bake failed");
        return;
    }
    uint32_t seed = 7;
    std::vector<AgentHandle> agents;
    for (int i = 0; i < 300; ++i) {
        AgentHandle h = world.CreateAgent(Goal(seed));
        world.Agent(h)->SetDestination(Goal(seed));
        agents.push_back(h);
    }
    for (auto _ : state) {
        for (AgentHandle h : agents) {
            NavAgent* a = world.Agent(h);
            if (a->remainingDistance() <= a->stoppingDistance) a->SetDestination(Goal(seed));
        }
        world.Update(1.0f / 30.0f);
    }
}
BENCHMARK(BM_NavigationFrame300Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
