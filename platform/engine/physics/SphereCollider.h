// SphereCollider: a sphere of `radius` around `center` (scaled by the largest scale axis).
#pragma once

#include "platform/engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider, Collider)
    static void Reflect(TypeBuilder<SphereCollider>& t) {
        t.Field("center", &SphereCollider::center);
        t.Field("radius", &SphereCollider::radius);
    }
    glm::vec3 center{0, 0, 0};
    float radius = 0.5f;

protected:
    physics::ColliderShape LocalShape() const override {
        return physics::ColliderShape::Sphere(center, radius);
    }
    bool ShapeChanged(const physics::ColliderShape& s) const override {
        return !(s.center == center && s.radius == radius);
    }
};

}  // namespace engine
