#include "platform/engine/nav/NavMesh.h"

#include "platform/engine/nav/NavMeshAgent.h"
#include "platform/engine/nav/NavMeshSurface.h"
#include "platform/engine/nav/NavigationModule.h"

namespace engine {

namespace {
struct State {
    nav::NavWorld world;
    nav::NavBakeSettings settings;
    bool dirty = false;
};
// Outlives every World: agents and surfaces of a default world end after static destructors.
State& S() {
    static auto* s = new State();
    return *s;
}
}  // namespace

bool NavMesh::SamplePosition(glm::vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    return World().SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

nav::NavBakeSettings& NavMesh::BakeSettings() {
    return S().settings;
}

void NavMesh::MarkDirty() {
    S().dirty = true;
}

nav::NavWorld& NavMesh::World() {
    State& s = S();
    if (!s.dirty) return s.world;
    s.dirty = false;
    std::vector<nav::NavSourceMesh> sources;
    NavMeshSurface::CollectSources(sources);
    if (!sources.empty()) {
        s.world.Bake(sources, s.settings);
    } else if (s.world.Mesh().IsBaked()) {
        // The last surface went: no mesh, and every agent stands off it.
        s.world.Mesh().Clear();
        NavMeshAgent::OnMeshCleared();
    }
    return s.world;
}

}  // namespace engine
