#include "platform/engine/physics/Collider.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine {
namespace {
bool SamePose(const physics::Pose& a, const physics::Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.lossyScale == b.lossyScale;
}
bool SameShape(const physics::ColliderShape& a, const physics::ColliderShape& b) {
    return a.type == b.type && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}
}  // namespace

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
}

physics::Aabb Collider::bounds() const {
    return mScene ? mScene->world.GetColliderBounds(mId) : physics::Aabb{};
}

Collider* Collider::FromUserData(uint64_t userData) {
    Object* o = Object::Resolve(uint32_t(userData & 0xffffffffu), uint32_t(userData >> 32));
    return dynamic_cast<Collider*>(o);
}

physics::ColliderDesc Collider::Describe() const {
    physics::ColliderDesc d;
    d.shape = LocalShape();
    const Transform* t = transform();
    d.pose.position = t->position();
    d.pose.rotation = t->rotation();
    d.pose.lossyScale = t->lossyScale();
    d.enabled = true;
    d.isTrigger = isTrigger;
    d.layer = gameObject()->layer();
    d.userData = GetInstanceID();
    d.name = gameObject()->name;
    d.tag = gameObject()->tag;
    return d;
}

void Collider::OnEnable() {
    physics::InstallPhysicsHooks();
    mScene = physics::PhysicsScene::Current();
    mSynced = Describe();
    mSyncedWorldVersion = transform()->WorldVersion();
    mId = mScene->world.AddCollider(mSynced);
    mScene->colliders.Add(this, mLive);
    RefreshBody();
}

void Collider::OnDisable() {
    if (!mScene) return;
    mScene->world.RemoveCollider(mId);
    mScene->colliders.Remove(mLive);
    mId = {};
    mBody = nullptr;
    mScene.reset();
}

void Collider::RefreshBody() {
    if (!mScene) return;
    Rigidbody* body = nullptr;
    for (GameObject* g = gameObject(); g && !body; g = g->parentObject())
        for (Rigidbody* r : g->GetComponents<Rigidbody>())
            if (r->bodyId() && mScene->world.IsAlive(r->bodyId())) {
                body = r;
                break;
            }
    mBody = body;
    mScene->world.AttachCollider(mId, body ? body->bodyId() : physics::BodyId{});
}

void Collider::SyncToPhysics() {
    if (!mScene) return;
    auto& w = mScene->world;
    // The pose is read only when the transform's world version moved (most colliders stand still
    // between the frame's syncs); the other values are compared in place, without copies.
    const Transform* t = transform();
    if (const uint64_t version = t->WorldVersion(); version != mSyncedWorldVersion) {
        mSyncedWorldVersion = version;
        physics::Pose pose;
        pose.position = t->position();
        pose.rotation = t->rotation();
        pose.lossyScale = t->lossyScale();
        if (!SamePose(pose, mSynced.pose)) {
            w.SetColliderPose(mId, pose);
            mSynced.pose = pose;
        }
    }
    if (physics::ColliderShape shape = LocalShape(); !SameShape(shape, mSynced.shape)) {
        w.SetColliderShape(mId, shape);
        mSynced.shape = shape;
    }
    if (isTrigger != mSynced.isTrigger) {
        w.SetColliderTrigger(mId, isTrigger);
        mSynced.isTrigger = isTrigger;
    }
    const GameObject* go = gameObject();
    if (go->layer() != mSynced.layer) {
        w.SetColliderLayer(mId, go->layer());
        mSynced.layer = go->layer();
    }
    if (go->name != mSynced.name) {
        w.SetColliderName(mId, go->name);
        mSynced.name = go->name;
    }
    if (go->tag != mSynced.tag) {
        w.SetColliderTag(mId, go->tag);
        mSynced.tag = go->tag;
    }
}

}  // namespace engine
