// NavMeshSurface: marks its object's geometry (and, with collectChildren, every object below it)
// for the navigation bake. Geometry is each MeshFilter's mesh in world space; `defaultArea` is
// the area of it all (0 walkable, 1 not walkable: blocks agents, 2 jump, ...).
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/nav/BakedNavMesh.h"

namespace engine {

class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface, Component)
    static void Reflect(TypeBuilder<NavMeshSurface>& t);
    ~NavMeshSurface() override;

    int defaultArea = nav::kWalkableArea;
    bool collectChildren = true;

    void OnEnable() override;
    void OnDisable() override;
    // After moving or changing the marked geometry at run time.
    void UpdateNavMesh() const;

    // Internal: the geometry of every enabled surface, for the bake.
    static void CollectSources(std::vector<nav::NavSourceMesh>& out);
};

}  // namespace engine
