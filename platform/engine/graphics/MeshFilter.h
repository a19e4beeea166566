// MeshFilter: the mesh an object's MeshRenderer draws and the navigation bake reads. `mesh` is a
// primitive name (Cube, Sphere, Capsule, Cylinder, Plane, Quad) or a content mesh name.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/graphics/Mesh.h"

namespace engine {

class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter, Component)
    static void Reflect(TypeBuilder<MeshFilter>& t);
    MeshFilter();  // out of line: see MeshRenderer

    AssetRef mesh;

    // The mesh named by `mesh` (resolved again when the name changes); null without one.
    std::shared_ptr<const Mesh> sharedMesh() const;
    void SetSharedMesh(std::shared_ptr<const Mesh> m);

private:
    mutable std::shared_ptr<const Mesh> mResolved;
    mutable std::string mResolvedName;
};

}  // namespace engine
