// MeshCollider: approximated by the mesh's local bounds (`center`, `size`), as a box. The mesh name
// and the convex flag are kept as data.
#pragma once

#include "platform/engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider, Collider)
    static void Reflect(TypeBuilder<MeshCollider>& t) {
        t.Field("sharedMesh", &MeshCollider::sharedMesh);
        t.Field("convex", &MeshCollider::convex);
        t.Field("center", &MeshCollider::center);
        t.Field("size", &MeshCollider::size);
    }
    AssetRef sharedMesh;
    bool convex = false;
    glm::vec3 center{0, 0, 0};
    glm::vec3 size{1, 1, 1};

protected:
    physics::ColliderShape LocalShape() const override {
        return physics::ColliderShape::MeshBounds(center, size);
    }
    bool ShapeChanged(const physics::ColliderShape& s) const override {
        return !(s.center == center && s.size == size);
    }
};

}  // namespace engine
