// WorldShape: a collider's shape placed in world space, with the narrow-phase tests the world
// needs. Boxes (and mesh bounds) are oriented boxes; spheres are capsules with a zero segment.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Ray.h"

namespace engine::physics {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Overlaps(const Aabb& o) const;
    Aabb Union(const Aabb& o) const;
    // Slab test; returns the entry distance (0 when the origin is inside) within [0, maxDistance].
    bool IntersectRay(const glm::vec3& origin, const glm::vec3& invDir, float maxDistance,
                      float& tEnter) const;
};

class WorldShape {
public:
    enum class Kind { Box, Capsule };

    static WorldShape From(const ColliderShape& shape, const Pose& pose);

    Aabb Bounds() const;
    // Nearest entry along the ray within maxDistance. A ray that starts inside the shape does not hit it.
    bool Raycast(const Ray& ray, float maxDistance, float& distance, glm::vec3& normal) const;
    bool OverlapsSphere(const glm::vec3& center, float radius) const;
    bool Overlaps(const WorldShape& other) const;
    // Resting contact: when the shapes overlap, the unit normal that moves this shape out of the
    // other and the depth to move it by.
    bool Contact(const WorldShape& other, glm::vec3& normal, float& depth) const;

    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};       // box
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // capsule, unit, world
    float halfSegment = 0.0f;          // capsule: segment is center +- axis * halfSegment
    float radius = 0.0f;               // capsule

private:
    float SegmentParamNearestBox(const glm::vec3& a, const glm::vec3& b) const;
    float SegmentDistanceToBox(const glm::vec3& a, const glm::vec3& b) const;
    bool BoxOverlapsBox(const WorldShape& o) const;
};

}  // namespace engine::physics
