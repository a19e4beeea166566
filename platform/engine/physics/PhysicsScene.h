// PhysicsScene: the physics of one World as the components see it: the PhysicsWorld, the enabled
// colliders and bodies, transform sync, the fixed step with trigger messages, and pointer presses on
// colliders through the main camera. One per World (WorldLocal); the Physics facade and the
// components reach it with Current().
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/LiveList.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/PointerColliderTracker.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics {

class PhysicsScene : public TriggerListener {
public:
    static std::shared_ptr<PhysicsScene> Current();  // made on first use
    static std::shared_ptr<PhysicsScene> Find();     // null when the World has none yet

    PhysicsWorld world;
    LiveList<Collider> colliders;  // enabled, in enable order
    LiveList<Rigidbody> bodies;

    // Pushes moved transforms (bodies first, then colliders) into the physics world.
    void SyncTransforms();
    // One fixed step: sync, simulate, write body poses back, then deliver trigger messages.
    void FixedStep(float dt);
    // Once a frame on any time scale: pointer presses and releases on colliders.
    void PointerFrame();

    void OnTrigger(TriggerPhase phase, const TriggerContact& contact) override;

private:
    struct PendingTrigger {
        TriggerPhase phase;
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    std::vector<PendingTrigger> mPending;
    uint64_t mSyncedPoseStamps = 0;  // Transform::LastPoseStamp() after the last sync
    PointerColliderTracker mPointer;
};

// Installs the frame hooks (FixedStep "physics.step", PreUpdate "physics.frame"). Safe to call more than
// once.
void InstallPhysicsHooks();

}  // namespace engine::physics
