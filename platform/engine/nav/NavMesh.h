// NavMesh: the navigation mesh of the loaded scenes, as the game reaches it (NavMesh::SamplePosition)
// and as the components share it. The mesh is baked from every enabled NavMeshSurface; a surface
// appearing, changing or going marks it stale, and it is baked again before the next query or
// agent step (so a scene load bakes once, after its surfaces and before its agents are placed).
#pragma once

#include "platform/engine/nav/NavWorld.h"

namespace engine {

using NavMeshHit = nav::NavMeshHit;

class NavMesh {
public:
    static constexpr int AllAreas = nav::kAllAreas;

    static bool SamplePosition(glm::vec3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);

    // Area costs and bake settings used by the next bake.
    static nav::NavBakeSettings& BakeSettings();
    // Marks the mesh stale; the next use bakes again.
    static void MarkDirty();
    // Bakes now when stale; the navigation world with an up-to-date mesh.
    static nav::NavWorld& World();
};

}  // namespace engine
