// PhysicsWorld: colliders and rigid bodies of one game world, the ray and overlap queries over them,
// and the fixed step that moves bodies and reports trigger contacts. It knows nothing of objects or
// components: the component layer registers colliders and bodies, keeps their poses in sync and
// maps the opaque user data of a hit back to its component.
//
// Rules (see docs/design-notes.md, Physics):
// - Queries see poses as last set; a ray that starts inside a collider does not hit that collider.
// - Triggers are hit by queries unless the query or queriesHitTriggers says otherwise.
// - OverlapSphere and RaycastAll ties come back in registration order.
// - Dynamic bodies come to rest on static solid colliders (pushed out, no bounce, floor friction);
//   bodies do not collide with each other and nothing spins. Only triggers report contacts.
//   A trigger pair counts when at least one side is a trigger and at least one side has a body
//   (kinematic included), and the two are not on the same body.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Ray.h"
#include "platform/engine/physics/TriggerListener.h"
#include "platform/engine/physics/WorldShape.h"

namespace engine::physics {

class PhysicsWorld {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Colliders ---
    ColliderId AddCollider(const ColliderDesc& desc);
    void RemoveCollider(ColliderId id);
    bool IsAlive(ColliderId id) const;
    const ColliderDesc* GetCollider(ColliderId id) const;  // nullptr once removed
    Aabb GetColliderBounds(ColliderId id) const;
    size_t ColliderCount() const;

    void SetColliderPose(ColliderId id, const Pose& pose);  // world pose; a body-attached collider
                                                            // keeps this offset from its body
    void SetColliderShape(ColliderId id, const ColliderShape& shape);
    void SetColliderEnabled(ColliderId id, bool enabled);
    void SetColliderTrigger(ColliderId id, bool isTrigger);
    void SetColliderLayer(ColliderId id, int layer);
    void SetColliderName(ColliderId id, std::string name);
    void SetColliderTag(ColliderId id, std::string tag);
    void SetColliderUserData(ColliderId id, uint64_t userData);
    void AttachCollider(ColliderId id, BodyId body);  // BodyId{} makes it static again

    // --- Rigid bodies ---
    BodyId AddBody(const BodyDesc& desc);
    void RemoveBody(BodyId id);  // its colliders stay, static
    bool IsAlive(BodyId id) const;
    const BodyDesc* GetBody(BodyId id) const;

    void SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);  // teleport
    void SetBodyKinematic(BodyId id, bool isKinematic);
    void SetBodyUseGravity(BodyId id, bool useGravity);
    void SetBodyVelocity(BodyId id, const glm::vec3& velocity);
    void SetBodyMass(BodyId id, float mass);
    // Ignored on kinematic bodies. Impulse and VelocityChange change the velocity at once.
    void AddForce(BodyId id, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Applied in the next Simulate; the last call before it wins.
    void MovePosition(BodyId id, const glm::vec3& position);
    void MoveRotation(BodyId id, const glm::quat& rotation);

    // --- Queries ---
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                 int layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = LayerMask::kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Colliders touching or inside the sphere, in registration order.
    std::vector<ColliderId> OverlapSphere(
        const glm::vec3& position, float radius, int layerMask = LayerMask::kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    // --- Fixed step ---
    void SetTriggerListener(TriggerListener* listener) { mListener = listener; }
    // Moves bodies by one fixed step, then finds trigger contacts and reports them: all enters, then
    // stays, then exits, each in registration order of the pair.
    void Simulate(float step);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    TriggerListener* mListener = nullptr;
};

}  // namespace engine::physics
