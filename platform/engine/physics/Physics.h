// Physics: the game-facing queries over the current World's physics scene. Queries see collider
// poses as synced at the start of the frame and after each fixed step (what was last drawn); call
// SyncTransforms() first to see objects moved since. Hits name their collider, transform and body.
#pragma once

#include <limits>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
using physics::QueryTriggerInteraction;

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Transform> transform;  // the collider's
    Ref<Rigidbody> rigidbody;  // none for a static collider
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int IgnoreRaycastLayer =
        physics::LayerMask::Bit(physics::LayerMask::kIgnoreRaycastLayer);
    static constexpr int DefaultRaycastLayers = physics::LayerMask::kDefaultRaycastLayers;
    static constexpr int AllLayers = physics::LayerMask::kAllLayers;

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // In the order the colliders entered the physics scene.
    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static void SyncTransforms();
};

// Registers the collider and rigid body types and installs the physics frame hooks. Safe to call
// more than once; an enabled collider or body installs the hooks too.
void RegisterPhysicsComponents();

}  // namespace engine
