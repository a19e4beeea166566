// WorldShape: a collider's shape placed in world space, with the narrow-phase tests the world
// needs. Boxes (and mesh bounds) are oriented boxes; spheres are capsules with a zero segment.
#pragma once

#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Ray.h"

namespace engine::physics {

// Inline: the tree walks call these for every node they visit.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    Aabb Union(const Aabb& o) const {
        return {{Min(min.x, o.min.x), Min(min.y, o.min.y), Min(min.z, o.min.z)},
                {Max(max.x, o.max.x), Max(max.y, o.max.y), Max(max.z, o.max.z)}};
    }
    // Slab test; returns the entry distance (0 when the origin is inside) within [0, maxDistance].
    bool IntersectRay(const glm::vec3& origin, const glm::vec3& invDir, float maxDistance,
                      float& tEnter) const {
        float t0 = 0.0f, t1 = maxDistance;
        Slab(min.x, max.x, origin.x, invDir.x, t0, t1);
        Slab(min.y, max.y, origin.y, invDir.y, t0, t1);
        Slab(min.z, max.z, origin.z, invDir.z, t0, t1);
        // t0 only grows and t1 only shrinks, so one test at the end is the same as one per axis.
        if (t0 > t1) return false;
        tEnter = t0;
        return true;
    }

private:
    // As glm::min and glm::max.
    static float Min(float a, float b) { return b < a ? b : a; }
    static float Max(float a, float b) { return a < b ? b : a; }
    static void Slab(float lo, float hi, float origin, float inv, float& t0, float& t1) {
        float ta = (lo - origin) * inv;
        float tb = (hi - origin) * inv;
        // 0 * inf gives NaN for a ray lying in a slab plane; treat it as inside that slab.
        if (ta != ta || tb != tb) return;
        if (ta > tb) std::swap(ta, tb);
        t0 = t0 > ta ? t0 : ta;
        t1 = t1 < tb ? t1 : tb;
    }
};

class WorldShape {
public:
    enum class Kind { Box, Capsule };

    // What a move that keeps rotation and scale needs: the centre's offset from the pose position
    // and the half size of the world box.
    struct Placement {
        glm::vec3 offset{0.0f};
        glm::vec3 extent{0.0f};
    };

    // With bounds, also its world box (the same as Bounds(), from the one rotation matrix).
    static WorldShape From(const ColliderShape& shape, const Pose& pose, Aabb* bounds = nullptr,
                           Placement* placement = nullptr);
    // The shape moved to a new pose position, rotation and scale kept: the same numbers as From.
    void MoveTo(const glm::vec3& position, const Placement& placement, Aabb& bounds) {
        center = position + placement.offset;
        bounds = {center - placement.extent, center + placement.extent};
    }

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
