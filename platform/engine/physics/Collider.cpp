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
    physics::ColliderDesc d = Describe();
    auto& w = mScene->world;
    if (!SamePose(d.pose, mSynced.pose)) w.SetColliderPose(mId, d.pose);
    if (!SameShape(d.shape, mSynced.shape)) w.SetColliderShape(mId, d.shape);
    if (d.isTrigger != mSynced.isTrigger) w.SetColliderTrigger(mId, d.isTrigger);
    if (d.layer != mSynced.layer) w.SetColliderLayer(mId, d.layer);
    if (d.name != mSynced.name) w.SetColliderName(mId, d.name);
    if (d.tag != mSynced.tag) w.SetColliderTag(mId, d.tag);
    mSynced = std::move(d);
}

}  // namespace engine
