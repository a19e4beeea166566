#include "platform/engine/physics/Collider.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"

namespace engine {
// The sync's lines (Collider.h): the common kinds fill 256-byte blocks, which start on a line.
static_assert(sizeof(BoxCollider) <= 256 && sizeof(CapsuleCollider) <= 256 && sizeof(SphereCollider) <= 256);

namespace {
bool SamePose(const physics::Pose& a, const physics::Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.lossyScale == b.lossyScale;
}
// The first and the last W bytes of two texts of n bytes (W <= n <= 2W) compared as words.
template <class W>
[[gnu::always_inline]] inline bool SameEnds(const char* p, const char* q, size_t n) {
    W p0, p1, q0, q1;
    std::memcpy(&p0, p, sizeof(W));
    std::memcpy(&p1, p + n - sizeof(W), sizeof(W));
    std::memcpy(&q0, q, sizeof(W));
    std::memcpy(&q1, q + n - sizeof(W), sizeof(W));
    return ((p0 ^ q0) | (p1 ^ q1)) == 0;
}

// Object names are short: up to 16 bytes are compared as two overlapping words each way.
[[gnu::always_inline]] inline bool SameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    if (n >= 8 && n <= 16) return SameEnds<uint64_t>(p, q, n);
    if (n >= 4 && n < 8) return SameEnds<uint32_t>(p, q, n);
    return std::memcmp(p, q, n) == 0;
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
    return detail::CachedCast<Collider>(o);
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
    const physics::ColliderDesc d = Describe();
    mSyncedPose = d.pose;
    mSyncedShape = d.shape;
    mSyncedTrigger = d.isTrigger;
    mSyncedLayer = uint8_t(d.layer);
    mSyncedName = d.name;
    mSyncedTag = gameObject()->tag;
    mSyncedPoseStamp = transform()->LatestPoseStamp();
    mId = mScene->world.AddCollider(d);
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

void Collider::SyncPose() {
    physics::Pose pose;
    transform()->GetWorldPose(pose.position, pose.rotation, pose.lossyScale);
    if (!SamePose(pose, mSyncedPose)) {
        mScene->world.SetColliderPose(mId, pose);
        mSyncedPose = pose;
    }
}

void Collider::SyncToPhysics(bool poses) {
    if (!mId) return;
    // The pose is read only when a pose up the chain was set since the last look (one line a
    // level: most colliders stand still between the frame's syncs); the other values are compared
    // in place with the synced copies kept together, without copies.
    const GameObject* go = gameObject();
    if (const Transform* t = go->transform(); poses)
        if (const uint64_t stamp = t->LatestPoseStamp(); stamp != mSyncedPoseStamp) {
            mSyncedPoseStamp = stamp;
            SyncPose();
        }
    if (ShapeChanged(mSyncedShape)) {
        mSyncedShape = LocalShape();
        mScene->world.SetColliderShape(mId, mSyncedShape);
    }
    if (isTrigger != mSyncedTrigger) {
        mScene->world.SetColliderTrigger(mId, isTrigger);
        mSyncedTrigger = isTrigger;
    }
    if (go->layer() != mSyncedLayer) {
        mScene->world.SetColliderLayer(mId, go->layer());
        mSyncedLayer = uint8_t(go->layer());
    }
    if (!SameText(go->name, mSyncedName)) {
        mScene->world.SetColliderName(mId, go->name);
        mSyncedName = go->name;
    }
    if (!(go->tag == mSyncedTag)) {
        mScene->world.SetColliderTag(mId, go->tag);
        mSyncedTag = go->tag;
    }
}

}  // namespace engine
