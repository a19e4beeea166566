/*
 * Stores local poses and derives world poses from them on demand. Setters write the local fields
 * and draw a new stamp; world setters first convert into the parent's space. World getters go
 * through CachedWorld, which climbs the parents and then runs Check from the top down, and Rebuild
 * runs only where a stamp or a parent's version differs. The hierarchy methods work on the child
 * lists held by game objects and scenes, and SetParent leaves the relinking to WorldInternal.
 * Stamps, versions and read scopes are plain shared counters without locks.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/TransformCompose.h"
#include "platform/engine/WorldInternal.h"

namespace engine {

void Transform::Reflect(TypeBuilder<Transform>& t) {
    // Loaders and copies reach these through their address: a write may follow, so it is stamped.
    auto position = [](Transform& x) { return x.StampPose(), &x.mLocalPosition; };
    auto rotation = [](Transform& x) { return x.StampPose(), &x.mLocalRotation; };
    auto scale = [](Transform& x) { return x.StampPose(), &x.mLocalScale; };
    // The unary plus turns the captureless lambda into a plain function pointer. Merely asking for
    // the address draws a stamp, so even a read through it makes the next world read rebuild.
    t.FieldAt("localPosition", +position);
    t.FieldAt("localRotation", +rotation);
    t.FieldAt("localScale", +scale);
}

void Transform::SetLocalRotation(const glm::quat& q) {
    SetPose(mLocalRotation, glm::normalize(q));
}
glm::vec3 Transform::localEulerAngles() const {
    return Quaternion::ToEuler(mLocalRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetPose(mLocalRotation, Quaternion::Euler(d));
}

Transform* Transform::parent() const {
    return mParentTransform;
}

// Stamps come from one rising counter, so the largest is the latest change. With 5 here, 9 on the
// parent and 3 on the root the result is 9; if the root then moves and draws 10, it becomes 10.
uint64_t Transform::LatestPoseStamp() const {
    uint64_t stamp = mPoseStamp;
    for (const Transform* p = mParentTransform; p; p = p->mParentTransform)
        stamp = std::max(stamp, p->mPoseStamp);
    return stamp;
}

Transform::~Transform() {
    // Pooled blocks of a multiple of 64 bytes start on a line; the global heap is asked for the line.
    static_assert(sizeof(WorldCache) == 192 && offsetof(WorldCache, world) == 64);
    if (mKindFlag) {  // a world cache was made
        // The cache was made by placement new, so it is destroyed by hand, which also frees its
        // inverse. The release must mirror the allocation in Check: pool::Enabled() has to answer
        // as it did then.
        mCache->~WorldCache();
        if (pool::Enabled())
            pool::Free(mCache, sizeof(WorldCache));
        else
            ::operator delete(mCache, std::align_val_t(alignof(WorldCache)));
    }
}

namespace {

int gReadScopes = 0;
// Counts up and is not reset, so a number left in a cache by an earlier scope cannot match a later
// one.
uint64_t gReadScopeCount = 0;
uint64_t gReadScope = 0;  // the open read scope; 0 outside one
}  // namespace

// Only the outermost scope draws a number. If it is 7, a nested scope also runs as 7, and the
// number returns to 0 when the outer one ends.
Transform::ReadScope::ReadScope() {
    if (gReadScopes++ == 0) gReadScope = ++gReadScopeCount;
}

Transform::ReadScope::~ReadScope() {
    if (--gReadScopes == 0) gReadScope = 0;
}

#ifndef NDEBUG
namespace {
// Equal as numbers or as bits (a NaN the same as before).
template <class V>
bool SameValue(const V& a, const V& b) {
    // A NaN differs from itself, so without the bitwise test an unchanged NaN pose would look like
    // an unstamped write.
    return a == b || std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace
#endif

const glm::mat4& Transform::CachedWorld() const {
    const uint64_t scope = gReadScope;
    // Scope 0 must not match here: caches checked outside a scope also hold 0 and may be out of
    // date.
    if (scope && mCache && mCache->checkedIn == scope) return mCache->world;
    // The chain up to the first parent checked in this scope (or the root), then checked top-down:
    // each against its parent as just checked.
    constexpr int kChain = 32;
    const Transform* chain[kChain];
    int n = 0;
    for (const Transform* t = this;;) {
        chain[n++] = t;
        const Transform* p = t->mParentTransform;
        if (!p || (scope && p->mCache && p->mCache->checkedIn == scope)) break;
        // With 40 levels, the lowest 32 fill the array and the recursive call brings the upper 8
        // up to date before the loop below starts.
        if (n == kChain) {  // a deeper chain: its upper part first
            p->CachedWorld();
            break;
        }
        t = p;
    }
    while (n > 0) chain[--n]->Check(scope);
    return mCache->world;
}

// The parent must have been checked just before: its cache is read without a null test and its
// version is taken as current.
void Transform::Check(uint64_t scope) const {
    const Transform* p = mParentTransform;
    // Versions start at 1, so 0 stands for no parent and cannot be confused with a real one.
    const uint64_t parentVersion = p ? p->mCache->version : 0;
    if (!mCache) {
        void* block = pool::Enabled()
                          ? pool::Allocate(sizeof(WorldCache))
                          : ::operator new(sizeof(WorldCache), std::align_val_t(alignof(WorldCache)));
        mCache = new (block) WorldCache();
        // Tells the destructor that there is a cache to release.
        mKindFlag = true;
    }
    WorldCache& c = *mCache;
    c.checkedIn = scope;
    // A parent's change travels down through the versions: if the parent goes from 12 to 20, a
    // child that recorded 12 rebuilds and draws a new version, which makes its own children
    // rebuild when they are checked.
    if (c.version && c.parentVersion == parentVersion && c.stamp == mPoseStamp) {
#ifndef NDEBUG
        if (!SameValue(c.position, mLocalPosition) || !SameValue(c.rotation, mLocalRotation) ||
            !SameValue(c.scale, mLocalScale)) {
            DT_LOG_ERROR("Transform '{}': local pose written without StampPose",
                         gameObject() ? gameObject()->name : std::string());
            std::abort();
        }
#endif
        return;
    }
    Rebuild(p, parentVersion);
}

void Transform::Rebuild(const Transform* p, uint64_t parentVersion) const {
    // One counter for all transforms, so a new parent cannot happen to carry the version recorded
    // from the old one.
    static uint64_t versions = 0;
    WorldCache& c = *mCache;
    const glm::mat4* parentWorld = p ? &p->mCache->world : nullptr;
    // x - x is 0 for a finite number and NaN for an infinity or NaN, which the sums keep.
    const glm::vec4 zeros =
        (glm::vec4(mLocalPosition, mLocalScale.x) - glm::vec4(mLocalPosition, mLocalScale.x)) +
        (glm::vec4(mLocalRotation.x, mLocalRotation.y, mLocalRotation.z, mLocalRotation.w) -
         glm::vec4(mLocalRotation.x, mLocalRotation.y, mLocalRotation.z, mLocalRotation.w)) +
        (glm::vec4(mLocalScale.y, mLocalScale.z, 0, 0) - glm::vec4(mLocalScale.y, mLocalScale.z, 0, 0));
    // The ten pose values fit in three vectors. One bad value turns the sum into NaN, which fails
    // the comparison with 0, and a parent that is not finite marks everything below it the same
    // way.
    const bool finite = (!p || p->mCache->finite) && (zeros.x + zeros.y) + (zeros.z + zeros.w) == 0;
    if (finite && p) {
        // The common case: the parent's pose and this local pose composed (TransformCompose.h).
        const WorldCache& pc = *p->mCache;
        detail::Compose(pc.world, pc.worldRotation, pc.worldScale, mLocalPosition, mLocalRotation,
                        mLocalScale, {c.world, c.worldPosition, c.worldRotation, c.worldScale});
    } else {
        if (finite) {
            // The product of translation, rotation and scale written out directly. With no
            // rotation, scale (2,1,1) and position (5,0,0), the first column is (2,0,0,0) and the
            // last (5,0,0,1), so the point (1,0,0) lands on (7,0,0).
            const glm::mat3 r = glm::mat3_cast(mLocalRotation);
            c.world = glm::mat4(glm::vec4(r[0] * mLocalScale.x, 0), glm::vec4(r[1] * mLocalScale.y, 0),
                                glm::vec4(r[2] * mLocalScale.z, 0), glm::vec4(mLocalPosition, 1));
        } else {
            // Full matrix products let infinities and NaNs spread through every term, which the
            // shortcuts would partly skip.
            const glm::mat4 m = glm::translate(glm::mat4(1), mLocalPosition) * glm::toMat4(mLocalRotation) *
                                glm::scale(glm::mat4(1), mLocalScale);
            c.world = parentWorld ? *parentWorld * m : m;
        }
        // The same arithmetic as a walk up the chain would do, once per change.
        c.worldPosition =
            parentWorld ? glm::vec3(*parentWorld * glm::vec4(mLocalPosition, 1)) : mLocalPosition;
        c.worldRotation = p ? glm::normalize(p->mCache->worldRotation * mLocalRotation) : mLocalRotation;
        // Multiplied axis by axis whatever the rotations between, so (2,1,1) over (3,1,1) gives
        // (6,1,1). Skew from uneven scales under rotation shows only in the matrix.
        c.worldScale = p ? p->mCache->worldScale * mLocalScale : mLocalScale;
    }
    c.finite = finite;
#ifndef NDEBUG
    c.position = mLocalPosition;
    c.rotation = mLocalRotation;
    c.scale = mLocalScale;
#endif
    c.parentVersion = parentVersion;
    c.stamp = mPoseStamp;
    // Drawn even if the new world pose equals the old one, so a changed version means a possible
    // change.
    c.version = ++versions;
}

glm::mat4 Transform::localToWorldMatrix() const {
    return CachedWorld();
}
glm::mat4 Transform::worldToLocalMatrix() const {
    // This call has to come first: it creates the cache if there is none and brings its version up
    // to date.
    const glm::mat4& world = CachedWorld();
    std::unique_ptr<InverseCache>& inverse = mCache->inverse;
    if (!inverse) inverse = std::make_unique<InverseCache>();
    // A new inverse holds version 0, which a computed cache does not have, so the first use always
    // computes it.
    if (inverse->version != mCache->version) {
        inverse->inverse = glm::inverse(world);
        inverse->version = mCache->version;
    }
    return inverse->inverse;
}

glm::vec3 Transform::position() const {
    CachedWorld();
    return mCache->worldPosition;
}
// Under an unrotated parent at (10,0,0) with scale 2, the world position (14,0,0) is stored as
// local (2,0,0).
void Transform::SetPosition(const glm::vec3& pos) {
    if (Transform* p = parent())
        SetPose(mLocalPosition, p->InverseTransformPoint(pos));
    else
        SetPose(mLocalPosition, pos);
}
glm::quat Transform::rotation() const {
    CachedWorld();
    return mCache->worldRotation;
}
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left; swapping the
    // factors would give another rotation.
    if (Transform* p = parent())
        SetPose(mLocalRotation, glm::normalize(glm::inverse(p->rotation()) * q));
    else
        SetPose(mLocalRotation, glm::normalize(q));
}
glm::vec3 Transform::eulerAngles() const {
    return Quaternion::ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(Quaternion::Euler(d));
}
glm::vec3 Transform::lossyScale() const {
    CachedWorld();
    return mCache->worldScale;
}
void Transform::GetWorldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& lossyScale) const {
    CachedWorld();
    position = mCache->worldPosition;
    rotation = mCache->worldRotation;
    lossyScale = mCache->worldScale;
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::forward() const {
    return rotation() * Vector3::forward;
}
glm::vec3 Transform::right() const {
    return rotation() * Vector3::right;
}
glm::vec3 Transform::up() const {
    return rotation() * Vector3::up;
}
void Transform::SetForward(const glm::vec3& f) {
    SetRotation(Quaternion::LookRotation(f));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
// Uses the rotation alone, so the length is kept; TransformVector also applies scale, and its w of
// 0 leaves out the translation.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0));
}

// Self moves along this transform's own axes without its scale, so the distance is in world units
// either way.
void Transform::Translate(const glm::vec3& d, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(d) : d));
}
void Transform::Rotate(const glm::vec3& euler, Space relativeTo) {
    glm::quat q = Quaternion::Euler(euler);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes, while the world case
        // multiplies on the left. The field is written without SetPose, so it must be stamped by
        // hand.
        mLocalRotation = glm::normalize(mLocalRotation * q);
        StampPose();
    } else {
        SetRotation(q * rotation());
    }
}
void Transform::Rotate(const glm::vec3& axis, float degrees, Space relativeTo) {
    glm::quat q = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        mLocalRotation = glm::normalize(mLocalRotation * q);
        StampPose();
    } else {
        SetRotation(q * rotation());
    }
}
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the pivot: around the origin, 180 degrees about y takes (1,0,0) to
    // (-1,0,0). The object then turns by the same rotation, so it keeps its side towards the
    // pivot.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    // Too short to give a usable direction.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform* target, const glm::vec3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* np = p ? p->gameObject() : nullptr;
    if (np == go->mParent) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    // A cycle would keep the loops up the chain from ending.
    for (GameObject* g = np; g; g = g->mParent) {
        if (g == go) {
            DT_LOG_ERROR("SetParent: '{}' cannot become a child of its own descendant", go->name);
            return;
        }
    }
    // The world pose has to be read before relinking, while the old parents still define it. The
    // read scope closes first, since an open one promises that no parent changes.
    glm::vec3 wp, ls;
    glm::quat wr;
    {
        ReadScope reads;  // one check up the chain for the three
        wp = position();
        ls = lossyScale();
        wr = rotation();
    }
    WorldInternal& w = WorldInternal::Current();
    w.Reparent(go, np);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1);
        // World scale 6 under a parent scale of 2 becomes local 3. Where the parent's scale is 0
        // the world value is kept, which avoids a division by zero.
        mLocalScale = glm::vec3(ps.x != 0 ? ls.x / ps.x : ls.x, ps.y != 0 ? ls.y / ps.y : ls.y,
                                ps.z != 0 ? ls.z / ps.z : ls.z);
        StampPose();
    }
    // Comes last, when the new link and the pose are both in place.
    w.RefreshActive(go);
}

Transform* Transform::root() const {
    const GameObject* g = gameObject();
    while (g->mParent) g = g->mParent;
    return g->transform();
}
int Transform::childCount() const {
    return int(gameObject()->mChildren.size());
}
Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject()->mChildren;
    if (index < 0 || index >= int(ch.size())) {
        DT_LOG_ERROR("Transform child out of bounds: {} of {} on '{}'", index, ch.size(), gameObject()->name);
        return nullptr;
    }
    return ch[index]->transform();
}
Transform* Transform::Find(std::string_view path) const {
    const GameObject* g = gameObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first child with the name wins and there is no going back: for "A/B" with two
        // children named A, only the first is searched for B.
        for (auto& c : g->mChildren) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        g = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still at the start only when the path was empty, which finds nothing. A trailing slash does
    // no harm: "A/" finds A.
    return g == gameObject() ? nullptr : g->transform();
}
bool Transform::IsChildOf(const Transform* other) const {
    if (!other) return false;
    for (const GameObject* g = gameObject(); g; g = g->mParent)
        if (g == other->gameObject()) return true;
    return false;
}
int Transform::GetSiblingIndex() const {
    const GameObject* go = gameObject();
    const auto& list = go->mParent ? go->mParent->mChildren : go->mScene->mRoots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return int(i);
    return 0;
}
void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    auto& list = go->mParent ? go->mParent->mChildren : go->mScene->mRoots;
    int cur = GetSiblingIndex();
    // The list holds at least this object, so the upper bound is not below 0.
    index = std::clamp(index, 0, int(list.size()) - 1);
    if (cur == index) return;
    // Ownership is moved out first, so the erase drops an emptied pointer and not the object. The
    // index is the final place: moving A to 2 in A B C D leaves B C D, then gives B C A D.
    auto owned = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(owned));
}
void Transform::SetAsLastSibling() {
    GameObject* go = gameObject();
    auto& list = go->mParent ? go->mParent->mChildren : go->mScene->mRoots;
    SetSiblingIndex(int(list.size()) - 1);
}
// Takes child 0 each time because SetParent shortens the list; the children become roots and keep
// their world pose.
void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

// Writes the three fields directly, so one stamp covers them all. The values are local, so the
// world pose carries over only under the same parent pose.
void Transform::CopyPoseFrom(const Transform& other) {
    mLocalPosition = other.mLocalPosition;
    mLocalRotation = other.mLocalRotation;
    mLocalScale = other.mLocalScale;
    StampPose();
}

}  // namespace engine
