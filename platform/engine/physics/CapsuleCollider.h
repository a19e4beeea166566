// CapsuleCollider: a capsule around `center` along `direction` (0 x, 1 y, 2 z), `height` end to end.
#pragma once

#include "platform/engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider, Collider)
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field("center", &CapsuleCollider::center);
        t.Field("radius", &CapsuleCollider::radius);
        t.Field("height", &CapsuleCollider::height);
        t.Field("direction", &CapsuleCollider::direction);
    }
    glm::vec3 center{0, 0, 0};
    float radius = 0.5f;
    // Includes both round ends: with radius 0.5, a height of 2 leaves a straight part of 1.
    float height = 2;
    int direction = 1;

protected:
    physics::ColliderShape LocalShape() const override {
        return physics::ColliderShape::Capsule(center, radius, height, direction);
    }
    // Compares each field that LocalShape passes on. A field added there must be added here too,
    // or SyncToPhysics would not push its changes to the world.
    bool ShapeChanged(const physics::ColliderShape& s) const override {
        return !(s.center == center && s.radius == radius && s.height == height && s.direction == direction);
    }
};

}  // namespace engine
