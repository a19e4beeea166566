// Collider: base of the 3D collider components. An enabled collider on an active object is a shape
// in its World's physics scene, posed from its transform (synced at the start of each frame and
// before each fixed step), named, tagged and layered from its object, and attached to the nearest
// enabled Rigidbody on its object or a parent. Trigger contacts call the registered messages
// "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit" (taking a Collider*) on both sides' objects
// (and on the rigid body's object when that is another one); the collider passed is null when the
// other side was destroyed in the meantime. Presses call "OnMouseDown", "OnMouseDrag",
// "OnMouseUp" and "OnMouseUpAsButton" on the pressed collider's object.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/Tag.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/WorldShape.h"

namespace engine {

class Rigidbody;
namespace physics {
class PhysicsScene;
}

class Collider : public Component {
    ENGINE_COMPONENT(Collider, Component)
    static void Reflect(TypeBuilder<Collider>& t);

    bool isTrigger = false;

    Rigidbody* attachedRigidbody() const { return mBody.Get(); }
    // World bounds as last synced (empty while not in the physics scene).
    physics::Aabb bounds() const;
    physics::ColliderId colliderId() const { return mId; }

    void OnEnable() override;
    void OnDisable() override;

    // Internal, for the physics scene: pushes pose (when `poses`: some pose was set since the last
    // sync), shape and flags that changed.
    void SyncToPhysics(bool poses = true);
    void RefreshBody();
    // The collider component a physics hit's user data names (null once destroyed).
    static Collider* FromUserData(uint64_t userData);

protected:
    Collider() = default;
    // The shape in the object's local space.
    virtual physics::ColliderShape LocalShape() const = 0;
    // Whether LocalShape() would differ from `synced`, one this collider made: only its own fields
    // are compared (the rest are its kind's constants).
    virtual bool ShapeChanged(const physics::ColliderShape& synced) const = 0;

private:
    physics::ColliderDesc Describe() const;
    void SyncPose();
    // Laid out for the sync of an unchanged collider, which reads the first line (the object),
    // the second (the values synced from the object) and the fourth (the synced shape next to its
    // kind's shape fields); a sphere, box or capsule is a 256-byte block, four whole lines.
    physics::ColliderId mId;
    uint64_t mSyncedPoseStamp = 0;  // the chain's latest pose stamp when last looked at
    Tag mSyncedTag;                 // the object's tag: compared as one pointer
    std::string mSyncedName;
    uint8_t mSyncedLayer = 0;  // 0..31
    bool mSyncedTrigger = false;
    LiveSlot mLive;  // in the scene's list
    // Read when something changed.
    std::shared_ptr<physics::PhysicsScene> mScene;
    Ref<Rigidbody> mBody;
    physics::Pose mSyncedPose;  // last values pushed
    physics::ColliderShape mSyncedShape;
};

}  // namespace engine
