/*
 * Ties a component's transform and settings to a body in the physics world. Enabling creates the
 * body and disabling removes it; between the two, SyncToPhysics carries changes in and WriteBack
 * carries the simulated pose out. The synced pose and stamp record what both sides last agreed on,
 * which is how a move made by code is told from one made by the simulation.
 */
#include "platform/engine/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsScene.h"

namespace engine {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::OnEnable() {
    physics::InstallPhysicsHooks();
    mScene = physics::PhysicsScene::Current();
    physics::BodyDesc d;
    // Seeding the synced pose with the body's starting pose keeps the first sync from seeing a
    // teleport.
    d.position = mSyncedPosition = transform()->position();
    d.rotation = mSyncedRotation = transform()->rotation();
    mSyncedPoseStamp = transform()->LatestPoseStamp();
    d.mass = mass;
    d.isKinematic = isKinematic;
    d.useGravity = useGravity;
    mId = mScene->world.AddBody(d);
    mScene->bodies.Add(this, mLive);
    // Comes after mId is set, so a collider that asks for bodyId() while refreshing gets the new
    // body.
    RefreshColliders();
}

void Rigidbody::OnDisable() {
    if (!mScene) return;
    mScene->world.RemoveBody(mId);
    mScene->bodies.Remove(mLive);
    mId = {};
    RefreshColliders();  // they stay static or move to an outer body
    mScene.reset();
}

void Rigidbody::RefreshColliders() {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) c->RefreshBody();
}

// The settings are plain public fields, so an assignment goes unnoticed until this compares them
// with the body's copy.
void Rigidbody::PushSettings() {
    if (!mScene) return;
    auto& w = mScene->world;
    const physics::BodyDesc* d = w.GetBody(mId);
    if (!d) return;
    if (d->isKinematic != isKinematic) w.SetBodyKinematic(mId, isKinematic);
    if (d->useGravity != useGravity) w.SetBodyUseGravity(mId, useGravity);
    if (d->mass != mass) w.SetBodyMass(mId, mass);
}

glm::vec3 Rigidbody::velocity() const {
    const physics::BodyDesc* d = mScene ? mScene->world.GetBody(mId) : nullptr;
    return d ? d->velocity : glm::vec3(0);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!mScene) return;
    // Settings go first, so a change to isKinematic or mass made just before this call already
    // counts for it.
    PushSettings();
    mScene->world.SetBodyVelocity(mId, v);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!mScene) return;
    PushSettings();
    mScene->world.AddForce(mId, force, mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (mScene) mScene->world.MovePosition(mId, p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (mScene) mScene->world.MoveRotation(mId, q);
}

glm::vec3 Rigidbody::position() const {
    const physics::BodyDesc* d = mScene ? mScene->world.GetBody(mId) : nullptr;
    return d ? d->position : transform()->position();
}

glm::quat Rigidbody::rotation() const {
    const physics::BodyDesc* d = mScene ? mScene->world.GetBody(mId) : nullptr;
    return d ? d->rotation : transform()->rotation();
}

void Rigidbody::SyncToPhysics(bool poses) {
    if (!mScene) return;
    PushSettings();
    if (!poses) return;
    // Nothing up the chain was set since the last look: no teleport.
    const uint64_t stamp = transform()->LatestPoseStamp();
    if (stamp == mSyncedPoseStamp) return;
    // A newer stamp says that something in the chain was set, not that this pose differs; the
    // comparison below decides.
    mSyncedPoseStamp = stamp;
    glm::vec3 p = transform()->position();
    glm::quat q = transform()->rotation();
    // Moved by code since the last step: a teleport.
    if (p != mSyncedPosition || q != mSyncedRotation) {
        mScene->world.SetBodyPose(mId, p, q);
        mSyncedPosition = p;
        mSyncedRotation = q;
    }
}

void Rigidbody::WriteBack() {
    const physics::BodyDesc* d = mScene ? mScene->world.GetBody(mId) : nullptr;
    if (!d) return;
    // A body that did not move leaves its transform untouched.
    if (d->position == mSyncedPosition && d->rotation == mSyncedRotation) return;
    // Only this write is taken as looked at; anything else set up the chain since is looked at
    // in the next sync, as before.
    const bool untouched = transform()->LatestPoseStamp() == mSyncedPoseStamp;
    transform()->SetPositionAndRotation(d->position, d->rotation);
    // Read back what the transform holds, so rounding through a parent is not taken for a teleport.
    mSyncedPosition = transform()->position();
    mSyncedRotation = transform()->rotation();
    // Taken after the write, so the next sync does not mistake this write for a move by code. If
    // something else was set meanwhile, the old stamp stays and that sync compares poses.
    if (untouched) mSyncedPoseStamp = transform()->LatestPoseStamp();
}

}  // namespace engine
