// Rigidbody: a body in its World's physics scene, carrying the colliders on its object and below.
// Before each fixed step a transform moved by code teleports the body; after it, the body's pose is
// written back to the transform. Kinematic bodies ignore gravity, velocity and forces, and move
// only through the transform or MovePosition / MoveRotation (applied in the next fixed step).
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics {
class PhysicsScene;
}
using physics::ForceMode;

class Rigidbody : public Component {
    ENGINE_COMPONENT(Rigidbody, Component)
    static void Reflect(TypeBuilder<Rigidbody>& t);

    float mass = 1;
    float drag = 0;             // kept as data
    float angularDrag = 0.05f;  // kept as data
    bool useGravity = true;
    bool isKinematic = false;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);
    // The body's pose in the physics scene (the transform's while not in it).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void OnEnable() override;
    void OnDisable() override;

    // Internal, for the physics scene.
    physics::BodyId bodyId() const { return mId; }
    void SyncToPhysics(bool poses = true);  // poses: some pose was set since the last sync
    void WriteBack();

private:
    void PushSettings();
    void RefreshColliders();
    std::shared_ptr<physics::PhysicsScene> mScene;
    LiveSlot mLive;  // in the scene's list
    physics::BodyId mId;
    uint64_t mSyncedPoseStamp = 0;  // the chain's latest pose stamp when last looked at
    glm::vec3 mSyncedPosition{0};
    glm::quat mSyncedRotation{1, 0, 0, 0};
};

}  // namespace engine
