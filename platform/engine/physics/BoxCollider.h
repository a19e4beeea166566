// BoxCollider: a box of `size` around `center`, in the object's local space.
#pragma once

#include "platform/engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider, Collider)
    static void Reflect(TypeBuilder<BoxCollider>& t) {
        t.Field("center", &BoxCollider::center);
        t.Field("size", &BoxCollider::size);
    }
    glm::vec3 center{0, 0, 0};
    glm::vec3 size{1, 1, 1};

protected:
    physics::ColliderShape LocalShape() const override { return physics::ColliderShape::Box(center, size); }
    bool ShapeChanged(const physics::ColliderShape& s) const override {
        return !(s.center == center && s.size == size);
    }
};

}  // namespace engine
