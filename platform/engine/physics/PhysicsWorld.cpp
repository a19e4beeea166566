/*
 * Keeps colliders and bodies in reusable slots, answers ray and sphere queries over them, and
 * advances them in fixed steps. Bad numbers are repaired or refused on the way in. A change of
 * pose or shape updates the world shape at once but merely marks the tree as stale; the next query
 * or step brings it up to date. Simulate moves the bodies, carries their colliders along, pushes
 * them out of static ones, then compares the touching trigger pairs with those of the step before
 * to report Enter, Stay and Exit. Where distance does not decide, results follow registration
 * order, not slot or tree order.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/Log.h"
#include "platform/engine/physics/Bvh.h"

namespace engine::physics {

namespace {

// Upper limit of push-out rounds per body and step; a round without a push ends them early. One
// collider resolves just its deepest contact per round, so a box in the corner of a floor and a
// wall needs at least two.
constexpr int kContactPasses = 4;
constexpr float kContactFriction = 0.6f;  // sliding on a floor loses this share of g per second

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Unit already (poses from transforms are).
inline bool IsUnit(const glm::quat& q) {
    // The bound is on the squared length and is tighter than one float step above 1 (about
    // 1.2e-7), so exactly 1 and the next float below it pass. Anything else, NaN included, fails
    // and takes the slower path.
    return std::abs(glm::dot(q, q) - 1.0f) < 1e-7f;
}

// Scales the rotation to unit length, e.g. (2, 0, 0, 0) has len 2 and becomes (1, 0, 0, 0). A
// rotation with no usable direction, not finite or nearly zero, becomes the identity, silently.
glm::quat SafeRotation(const glm::quat& q) {
    if (IsUnit(q)) return q;
    const float len2 = glm::dot(q, q);
    float len = std::sqrt(len2);
    if (!Finite(q) || len < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

int CheckedLayer(int layer) {
    if (LayerMask::IsValidLayer(layer)) return layer;
    DT_LOG_ERROR("Physics: layer {} is outside 0..31, using 0", layer);
    return 0;
}

// Bad numbers in a shape would poison the broad phase; they are replaced by the defaults.
ColliderShape CheckedShape(const ColliderShape& in) {
    ColliderShape s = in;
    // The replacements are read from a default-made shape, so they follow the defaults in
    // ColliderShape; the log texts and the direction repeat theirs by hand.
    ColliderShape d;
    if (!Finite(s.center)) {
        DT_LOG_ERROR("Physics: collider center is not finite, using 0");
        s.center = d.center;
    }
    if (!Finite(s.size)) {
        DT_LOG_ERROR("Physics: collider size is not finite, using 1");
        s.size = d.size;
    }
    if (!std::isfinite(s.radius) || s.radius < 0.0f) {
        DT_LOG_ERROR("Physics: collider radius {} is invalid, using 0.5", s.radius);
        s.radius = d.radius;
    }
    if (!std::isfinite(s.height) || s.height < 0.0f) {
        DT_LOG_ERROR("Physics: capsule height {} is invalid, using 2", s.height);
        s.height = d.height;
    }
    if (s.direction < 0 || s.direction > 2) {
        DT_LOG_ERROR("Physics: capsule direction {} is invalid, using 1 (y)", s.direction);
        s.direction = 1;
    }
    return s;
}

inline bool FinitePosition(const glm::vec3& p) {
    // Infinity times 0 is NaN and NaN equals nothing, so one comparison covers three values. It
    // relies on IEEE arithmetic: a build that assumes finite math could drop the test. Finite
    // values whose sum overflows fail too, which costs the caller just the slower path.
    return (p.x + p.y + p.z) * 0.0f == 0.0f;
}

// A finite pose with a unit rotation, the usual one, needs no repair. One product is NaN when any
// value is not finite (or the sum overflows).
inline bool CleanPose(const Pose& p) {
    const float probe = (p.position.x + p.position.y + p.position.z + p.lossyScale.x + p.lossyScale.y +
                         p.lossyScale.z + p.rotation.x + p.rotation.y + p.rotation.z + p.rotation.w) *
                        0.0f;
    return probe == 0.0f && IsUnit(p.rotation);
}

// Each part is repaired on its own, so a bad position does not cost the pose its rotation or
// scale. A pose that failed CleanPose merely through an overflowing sum passes the separate tests
// and keeps its values.
Pose CheckedPose(const Pose& in) {
    Pose p = in;
    if (CleanPose(p)) return p;
    if (!Finite(p.position)) {
        DT_LOG_ERROR("Physics: pose position is not finite, using the origin");
        p.position = glm::vec3(0.0f);
    }
    p.rotation = SafeRotation(p.rotation);
    if (!Finite(p.lossyScale)) {
        DT_LOG_ERROR("Physics: pose scale is not finite, using 1");
        p.lossyScale = glm::vec3(1.0f);
    }
    return p;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        ColliderDesc desc;
        uint32_t generation = 0;
        bool alive = false;
        uint64_t order = 0;  // registration sequence: the stable order of results
        // Pose relative to the attached body, written by CaptureBodyOffset and turned back into a
        // world pose by FollowBody. Without a body it has no meaning.
        glm::vec3 bodyLocalPosition{0.0f};
        glm::quat bodyLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The body rotation last followed and the offset it turned bodyLocalPosition into: a body
        // that only moves does not turn them again.
        bool followed = false;
        glm::quat followedRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 followedOffset{0.0f};
        WorldShape shape;
        Aabb bounds;  // shape.Bounds(), kept with the shape
        // Filled by WorldShape::From and handed back to MoveTo, which is how a shape can be
        // shifted without being remade.
        WorldShape::Placement placement;
        // Trigger pairs keep a copy of this count: equal counts on both sides let a step skip the
        // overlap test. A reused slot starts again at 0, but pairs are matched by registration
        // order first, and the new collider has a new one.
        uint64_t placed = 0;  // counts every change of shape or bounds
        // The rotation and scale last given to SetColliderPose: while the next call brings the same
        // ones, only the position moved and the shape is moved, not remade.
        bool poseGiven = false;
        // Kept as the caller passed them, not as repaired: a caller that keeps sending the same
        // unnormalised rotation still gets the quick path.
        glm::quat givenRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 givenScale{1.0f};
    };
    struct BodySlot {
        BodyDesc desc;
        uint32_t generation = 0;
        bool alive = false;
        glm::vec3 pendingForce{0.0f};  // as acceleration, mass already divided out
        // A move target waits here for the next Simulate, which applies it once and clears the
        // flag; a second call before then replaces the first.
        bool hasMovePosition = false;
        glm::vec3 movePosition{0.0f};
        bool hasMoveRotation = false;
        glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // Handles and user data are copies, so an Exit can still name both sides after one of the
    // colliders was removed.
    struct PairInfo {
        ColliderId trigger, other;
        uint64_t triggerUserData = 0, otherUserData = 0;
        uint64_t triggerPlaced = 0, otherPlaced = 0;  // both sides' `placed` when found touching
    };

    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    // Counts up and is not reset when a slot is reused, so a collider added into an old slot sorts
    // as the newest.
    uint64_t nextOrder = 1;
    size_t aliveColliders = 0;

    // Mutable because the const queries bring the tree up to date themselves, through EnsureBvh. A
    // const query can therefore write to this object, which matters to anyone who wants to query
    // from several threads.
    mutable Bvh bvh;
    mutable bool bvhDirty = true;   // colliders came or went: rebuild
    mutable bool bvhMoved = false;  // colliders moved or changed shape: refit

    // Current trigger pairs keyed by the registration order of both sides, sorted by key; the
    // step's new pairs are gathered in `found` (kept for its memory).
    struct Pair {
        std::pair<uint64_t, uint64_t> key;
        PairInfo info;
        bool seen = false;  // in both the previous and this step's pairs
    };
    std::vector<Pair> pairs, found;
    // One flag per body slot, refilled in each step; a member so that its memory is reused.
    std::vector<uint8_t> movedBodies;

    // Slots of the enabled triggers and of the colliders on a body, in slot order, so a step does
    // not walk every collider; remade after any change to those flags.
    std::vector<uint32_t> triggerSlots, attachedSlots;
    bool slotListsDirty = true;
    void RefreshSlotLists() {
        // Anything that adds, removes, attaches or enables a collider, or changes its trigger
        // flag, has to set slotListsDirty, or a step would work on old slots.
        if (!slotListsDirty) return;
        slotListsDirty = false;
        triggerSlots.clear();
        attachedSlots.clear();
        for (uint32_t i = 0; i < colliders.size(); ++i) {
            const ColliderSlot& s = colliders[i];
            if (!s.alive) continue;
            if (s.desc.enabled && s.desc.isTrigger) triggerSlots.push_back(i);
            // Disabled colliders are listed too: they keep following their body, so their pose is
            // right when they are enabled again. The contact loop filters them out itself.
            if (s.desc.attachedRigidbody) attachedSlots.push_back(i);
        }
    }

    // A removed slot's generation moves on, so a matching generation means alive; ids with
    // generation 0 (none) match no slot, since slots start at 1.
    ColliderSlot* Find(ColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        ColliderSlot& s = colliders[id.index];
        return s.generation == id.generation ? &s : nullptr;
    }
    const ColliderSlot* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }
    BodySlot* Find(BodyId id) {
        // Unlike a collider, a removed body keeps its generation until the slot is reused, so the
        // alive flag has to be tested as well.
        if (!id || id.index >= bodies.size()) return nullptr;
        BodySlot& s = bodies[id.index];
        return s.alive && s.generation == id.generation ? &s : nullptr;
    }
    const BodySlot* Find(BodyId id) const { return const_cast<Impl*>(this)->Find(id); }

    ColliderId IdOf(uint32_t index) const { return {index, colliders[index].generation}; }

    void RefreshShape(ColliderSlot& s) {
        // Remakes the shape from the stored description. The slot must be an element of colliders,
        // since its index in the tree is worked out from its address.
        s.shape = WorldShape::From(s.desc.shape, s.desc.pose, &s.bounds, &s.placement);
        ++s.placed;
        // Whoever changed the shape or rotation, the next SetColliderPose must do the full work
        // once; that function sets the flag again after its own call here.
        s.poseGiven = false;
        bvhMoved = true;
        // A tree about to be rebuilt takes every box then; a disabled collider is not in it.
        if (!bvhDirty) bvh.Move(static_cast<uint32_t>(&s - colliders.data()), s.bounds);
    }

    // The shape follows a new pose position, rotation and scale kept.
    void MoveShape(ColliderSlot& s) {
        // Needs the placement of the last RefreshShape and an unchanged rotation, scale and local
        // shape. It leaves poseGiven alone, so a run of pure moves stays on the quick path.
        s.shape.MoveTo(s.desc.pose.position, s.placement, s.bounds);
        ++s.placed;
        bvhMoved = true;
        if (!bvhDirty) bvh.Move(static_cast<uint32_t>(&s - colliders.data()), s.bounds);
    }

    // Recomputes the offset that keeps a collider fixed relative to its body.
    void CaptureBodyOffset(ColliderSlot& s) {
        // Example: with an unturned body at (1, 0, 0) and a collider at (3, 0, 0) the offset is
        // (2, 0, 0); once the body is at (5, 0, 0), FollowBody puts the collider at (7, 0, 0).
        // Call it after each change of the collider's pose or body. A handle to a removed body is
        // cleared, which makes the collider static.
        const BodySlot* b = Find(s.desc.attachedRigidbody);
        if (!b) {
            if (s.desc.attachedRigidbody) slotListsDirty = true;
            s.desc.attachedRigidbody = BodyId{};
            return;
        }
        glm::quat inv = glm::inverse(b->desc.rotation);
        s.bodyLocalPosition = inv * (s.desc.pose.position - b->desc.position);
        s.bodyLocalRotation = inv * s.desc.pose.rotation;
        // The cached turned offset came from the old local position, so the next follow must work
        // it out again.
        s.followed = false;
    }

    void FollowBody(ColliderSlot& s, const BodySlot& b) {
        // The comparison is exact on purpose: the cached offset holds for precisely this rotation,
        // and any other value goes through the full path below.
        if (s.followed && b.desc.rotation == s.followedRotation) {
            s.desc.pose.position = b.desc.position + s.followedOffset;
            MoveShape(s);  // the body only moved
            return;
        }
        s.followed = true;
        s.followedRotation = b.desc.rotation;
        s.followedOffset = b.desc.rotation * s.bodyLocalPosition;
        s.desc.pose.position = b.desc.position + s.followedOffset;
        const glm::quat rotation = SafeRotation(b.desc.rotation * s.bodyLocalRotation);
        // The first follow after a capture often lands on the rotation the collider already has;
        // then a move is enough and the shape is not remade. The scale is left as it was, since a
        // body has none.
        if (rotation == s.desc.pose.rotation) {
            MoveShape(s);
            return;
        }
        s.desc.pose.rotation = rotation;
        RefreshShape(s);
    }

    void MoveAttached(BodyId body) {
        // The slot lists are refreshed first because a collider may have been attached since the
        // last step.
        const BodySlot* b = Find(body);
        if (!b) return;
        RefreshSlotLists();
        for (uint32_t i : attachedSlots)
            if (colliders[i].desc.attachedRigidbody == body) FollowBody(colliders[i], *b);
    }

    // Tries the cheaper refit first. When the figure Refit returns is above kDegraded, the tree is
    // rebuilt in the same call. Every query must come through here before it touches the tree.
    void EnsureBvh() const {
        if (!bvhDirty && bvhMoved) {
            bvhMoved = false;
            constexpr float kDegraded = 2.0f;
            if (bvh.Refit() <= kDegraded) return;
            bvhDirty = true;
        }
        if (!bvhDirty) return;
        // A rebuild reads all boxes afresh, so moves noted until now are covered by it.
        bvhMoved = false;
        std::vector<Bvh::Item> items;
        items.reserve(aliveColliders);
        for (uint32_t i = 0; i < colliders.size(); ++i) {
            const ColliderSlot& s = colliders[i];
            // Each item carries its slot index, which is what the query callbacks receive.
            // Disabled colliders stay out, so queries need no test for them, but enabling one
            // calls for a rebuild.
            if (s.alive && s.desc.enabled) items.push_back({s.bounds, i});
        }
        bvh.Build(std::move(items));
        bvhDirty = false;
    }

    bool Accepts(const ColliderSlot& s, int layerMask, QueryTriggerInteraction q, bool hitTriggers) const {
        // Layer and trigger flag are read at query time, which is why changing either does not
        // touch the tree. Collide passes both trigger tests and accepts.
        if (!LayerMask::Contains(layerMask, s.desc.layer)) return false;
        if (s.desc.isTrigger) {
            if (q == QueryTriggerInteraction::Ignore) return false;
            if (q == QueryTriggerInteraction::UseGlobal && !hitTriggers) return false;
        }
        return true;
    }

    // Copies the name and tag strings, so the queries call it for the hits they return and not for
    // each candidate.
    RaycastHit MakeHit(uint32_t index, const Ray& ray, float distance, const glm::vec3& normal) const {
        const ColliderSlot& s = colliders[index];
        RaycastHit h;
        h.collider = IdOf(index);
        h.rigidbody = s.desc.attachedRigidbody;
        h.distance = distance;
        h.point = ray.GetPoint(distance);
        h.normal = normal;
        h.layer = s.desc.layer;
        h.userData = s.desc.userData;
        h.name = s.desc.name;
        h.tag = s.desc.tag;
        return h;
    }

    bool ValidQuery(const Ray& ray, float maxDistance) const {
        if (!ray.IsValid()) {
            DT_LOG_WARNING("Physics: raycast with an invalid ray ignored");
            return false;
        }
        // Infinity is a valid reach and so is 0; a negative or NaN reach finds nothing, without a
        // log line.
        return !std::isnan(maxDistance) && maxDistance >= 0.0f;
    }
};

PhysicsWorld::PhysicsWorld() : mImpl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---------------------------------------------------------------- colliders

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& desc) {
    Impl& w = *mImpl;
    uint32_t index;
    if (!w.freeColliders.empty()) {
        index = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
    }
    // Taken after the vector may have grown, since emplace_back can move the slots and leave an
    // earlier reference dangling.
    Impl::ColliderSlot& s = w.colliders[index];
    uint32_t generation = s.generation + 1;
    // Skips 0 when the counter wraps, because generation 0 means no collider.
    if (generation == 0) generation = 1;
    // Wipes the previous owner's cached offsets, flags and counts; the generation was read before
    // this and is put back.
    s = Impl::ColliderSlot{};
    s.generation = generation;
    s.alive = true;
    s.order = w.nextOrder++;
    s.desc = desc;
    s.desc.shape = CheckedShape(desc.shape);
    s.desc.pose = CheckedPose(desc.pose);
    s.desc.layer = CheckedLayer(desc.layer);
    // Set before RefreshShape: the tree does not hold this slot yet, and the flag keeps
    // RefreshShape from moving a box in it.
    w.bvhDirty = true;
    w.slotListsDirty = true;
    w.CaptureBodyOffset(s);
    w.RefreshShape(s);
    ++w.aliveColliders;
    return {index, generation};
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    // Trigger pairs are left alone here. The next Simulate no longer finds them and reports their
    // Exit from the stored copy.
    Impl::ColliderSlot* s = mImpl->Find(id);
    if (!s) return;
    s->alive = false;
    s->desc = ColliderDesc{};
    // Raised here so that old handles fail at once, and again by AddCollider: a first owner has 1,
    // the empty slot 2, the next owner 3.
    if (++s->generation == 0) s->generation = 1;  // old handles read as gone
    mImpl->freeColliders.push_back(id.index);
    --mImpl->aliveColliders;
    mImpl->bvhDirty = true;
    mImpl->slotListsDirty = true;
}

bool PhysicsWorld::IsAlive(ColliderId id) const {
    return mImpl->Find(id) != nullptr;
}

const ColliderDesc* PhysicsWorld::GetCollider(ColliderId id) const {
    const Impl::ColliderSlot* s = mImpl->Find(id);
    // The pointer leads into the slot itself: adding a collider can move the slots, and removing
    // this one resets what it shows. Use it at once and do not keep it.
    return s ? &s->desc : nullptr;
}

Aabb PhysicsWorld::GetColliderBounds(ColliderId id) const {
    const Impl::ColliderSlot* s = mImpl->Find(id);
    return s ? s->bounds : Aabb{};
}

size_t PhysicsWorld::ColliderCount() const {
    return mImpl->aliveColliders;
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
    Impl::ColliderSlot* s = mImpl->Find(id);
    if (!s) return;
    // Moved with the rotation and scale of the last call (a walk): the shape is moved, not remade.
    if (s->poseGiven && pose.rotation == s->givenRotation && pose.lossyScale == s->givenScale &&
        FinitePosition(pose.position)) {
        // The stored rotation and scale still belong to the last call: FollowBody can change the
        // rotation, but it does so through RefreshShape, which clears poseGiven.
        s->desc.pose.position = pose.position;
        // The caller moved the collider relative to its body; without a new capture the next step
        // would put it back at the old offset.
        if (s->desc.attachedRigidbody) mImpl->CaptureBodyOffset(*s);
        mImpl->MoveShape(*s);
        return;
    }
    if (CleanPose(pose))
        s->desc.pose = pose;
    else
        s->desc.pose = CheckedPose(pose);
    if (s->desc.attachedRigidbody) mImpl->CaptureBodyOffset(*s);
    mImpl->RefreshShape(*s);
    // Must come after RefreshShape, which clears the flag.
    s->poseGiven = true;
    s->givenRotation = pose.rotation;
    s->givenScale = pose.lossyScale;
}

void PhysicsWorld::SetColliderShape(ColliderId id, const ColliderShape& shape) {
    Impl::ColliderSlot* s = mImpl->Find(id);
    if (!s) return;
    s->desc.shape = CheckedShape(shape);
    mImpl->RefreshShape(*s);
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Impl::ColliderSlot* s = mImpl->Find(id);
    // Setting the same value again returns here, as a change costs a rebuild of the tree.
    if (!s || s->desc.enabled == enabled) return;
    s->desc.enabled = enabled;
    // The tree holds enabled colliders alone, so this changes its contents and a refit would not
    // do.
    mImpl->bvhDirty = true;
    mImpl->slotListsDirty = true;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Impl::ColliderSlot* s = mImpl->Find(id);
    if (!s || s->desc.isTrigger == isTrigger) return;
    s->desc.isTrigger = isTrigger;
    // Triggers are in the tree like solid colliders, so just the slot lists go stale.
    mImpl->slotListsDirty = true;
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    if (Impl::ColliderSlot* s = mImpl->Find(id)) s->desc.layer = CheckedLayer(layer);
}

void PhysicsWorld::SetColliderName(ColliderId id, std::string name) {
    if (Impl::ColliderSlot* s = mImpl->Find(id)) s->desc.name = std::move(name);
}

void PhysicsWorld::SetColliderTag(ColliderId id, std::string tag) {
    if (Impl::ColliderSlot* s = mImpl->Find(id)) s->desc.tag = std::move(tag);
}

void PhysicsWorld::SetColliderUserData(ColliderId id, uint64_t userData) {
    if (Impl::ColliderSlot* s = mImpl->Find(id)) s->desc.userData = userData;
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body) {
    Impl::ColliderSlot* s = mImpl->Find(id);
    if (!s) return;
    if (body && !mImpl->Find(body)) {
        DT_LOG_ERROR("Physics: attaching a collider to a removed body; it stays static");
        body = BodyId{};
    }
    // The collider stays where it is in the world; its offset is taken from the current poses.
    // Passing no body detaches it and leaves it static at its last pose.
    s->desc.attachedRigidbody = body;
    mImpl->slotListsDirty = true;
    mImpl->CaptureBodyOffset(*s);
}

// ---------------------------------------------------------------- bodies

BodyId PhysicsWorld::AddBody(const BodyDesc& desc) {
    Impl& w = *mImpl;
    uint32_t index;
    if (!w.freeBodies.empty()) {
        index = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        index = static_cast<uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::BodySlot& b = w.bodies[index];
    uint32_t generation = b.generation + 1;
    if (generation == 0) generation = 1;
    b = Impl::BodySlot{};
    b.generation = generation;
    b.alive = true;
    b.desc = desc;
    if (!Finite(b.desc.position)) {
        DT_LOG_ERROR("Physics: body position is not finite, using the origin");
        b.desc.position = glm::vec3(0.0f);
    }
    b.desc.rotation = SafeRotation(desc.rotation);
    if (!Finite(b.desc.velocity)) b.desc.velocity = glm::vec3(0.0f);
    // Forces are divided by the mass, so it has to be above 0.
    if (!std::isfinite(b.desc.mass) || b.desc.mass <= 0.0f) {
        DT_LOG_ERROR("Physics: body mass {} is invalid, using 1", b.desc.mass);
        b.desc.mass = 1.0f;
    }
    return {index, generation};
}

void PhysicsWorld::RemoveBody(BodyId id) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    // Walks all colliders because the list of attached slots may be out of date here. The freed
    // colliders become static and stay at their last pose.
    for (Impl::ColliderSlot& s : mImpl->colliders)
        if (s.alive && s.desc.attachedRigidbody == id) s.desc.attachedRigidbody = BodyId{};
    mImpl->slotListsDirty = true;
    b->alive = false;
    mImpl->freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsAlive(BodyId id) const {
    return mImpl->Find(id) != nullptr;
}

const BodyDesc* PhysicsWorld::GetBody(BodyId id) const {
    const Impl::BodySlot* b = mImpl->Find(id);
    return b ? &b->desc : nullptr;
}

void PhysicsWorld::SetBodyPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    // A bad position drops the whole call, while a bad rotation is repaired. Attached colliders
    // follow at once, so a query right after this sees them in place.
    if (!Finite(position)) {
        DT_LOG_ERROR("Physics: body pose is not finite, ignored");
        return;
    }
    b->desc.position = position;
    b->desc.rotation = SafeRotation(rotation);
    mImpl->MoveAttached(id);
}

void PhysicsWorld::SetBodyKinematic(BodyId id, bool isKinematic) {
    // The velocity is kept: Simulate does not move a kinematic body by it, and it counts again
    // once the flag is off.
    if (Impl::BodySlot* b = mImpl->Find(id)) b->desc.isKinematic = isKinematic;
}

void PhysicsWorld::SetBodyUseGravity(BodyId id, bool useGravity) {
    if (Impl::BodySlot* b = mImpl->Find(id)) b->desc.useGravity = useGravity;
}

void PhysicsWorld::SetBodyVelocity(BodyId id, const glm::vec3& velocity) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    if (!Finite(velocity)) {
        DT_LOG_ERROR("Physics: body velocity is not finite, ignored");
        return;
    }
    b->desc.velocity = velocity;
}

void PhysicsWorld::SetBodyMass(BodyId id, float mass) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    if (!std::isfinite(mass) || mass <= 0.0f) {
        DT_LOG_ERROR("Physics: body mass {} is invalid, ignored", mass);
        return;
    }
    // Forces already added this step are not affected, since the mass was divided out when they
    // came in.
    b->desc.mass = mass;
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b || b->desc.isKinematic) return;
    if (!Finite(force)) {
        DT_LOG_ERROR("Physics: force is not finite, ignored");
        return;
    }
    // With mass 2 and a force of 10, Force adds an acceleration of 5, which a step of 0.02 turns
    // into a velocity of 0.1; Impulse adds a velocity of 5 at once. Several calls before a step
    // add up.
    switch (mode) {
        case ForceMode::Force:
            b->pendingForce += force / b->desc.mass;
            break;
        case ForceMode::Acceleration:
            b->pendingForce += force;
            break;
        case ForceMode::Impulse:
            b->desc.velocity += force / b->desc.mass;
            break;
        case ForceMode::VelocityChange:
            b->desc.velocity += force;
            break;
    }
}

void PhysicsWorld::MovePosition(BodyId id, const glm::vec3& position) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    if (!Finite(position)) {
        DT_LOG_ERROR("Physics: move target is not finite, ignored");
        return;
    }
    // Nothing moves until the next Simulate, where the target replaces the position reached by
    // velocity. The velocity itself is left as it is.
    b->hasMovePosition = true;
    b->movePosition = position;
}

void PhysicsWorld::MoveRotation(BodyId id, const glm::quat& rotation) {
    Impl::BodySlot* b = mImpl->Find(id);
    if (!b) return;
    b->hasMoveRotation = true;
    b->moveRotation = SafeRotation(rotation);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
    const Impl& w = *mImpl;
    if (!w.ValidQuery(ray, maxDistance)) return false;
    w.EnsureBvh();
    int bestIndex = -1;
    float bestDistance = maxDistance;
    uint64_t bestOrder = 0;
    glm::vec3 bestNormal(0.0f);
    // The callback answers with the reach still worth searching: the old limit for a miss, the
    // best distance after a hit. With a hit at 5, colliders beyond 5 no longer matter to the rest
    // of the search.
    w.bvh.QueryRay(ray, maxDistance, [&](uint32_t index, float limit) {
        const Impl::ColliderSlot& s = w.colliders[index];
        if (!w.Accepts(s, layerMask, triggers, queriesHitTriggers)) return limit;
        float d;
        glm::vec3 n;
        if (!s.shape.Raycast(ray, limit, d, n)) return limit;
        // Equal distances go to the earlier registration, so results do not depend on tree layout.
        if (bestIndex < 0 || d < bestDistance || (d == bestDistance && s.order < bestOrder)) {
            bestIndex = static_cast<int>(index);
            bestDistance = d;
            bestOrder = s.order;
            bestNormal = n;
        }
        return bestDistance;
    });
    // On a miss the caller's hit is left untouched.
    if (bestIndex < 0) return false;
    hit = w.MakeHit(static_cast<uint32_t>(bestIndex), ray, bestDistance, bestNormal);
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) const {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    const Impl& w = *mImpl;
    std::vector<RaycastHit> hits;
    if (!w.ValidQuery(ray, maxDistance)) return hits;
    w.EnsureBvh();
    std::vector<std::tuple<float, uint64_t, uint32_t, glm::vec3>> found;
    w.bvh.QueryRay(ray, maxDistance, [&](uint32_t index, float limit) {
        const Impl::ColliderSlot& s = w.colliders[index];
        float d;
        glm::vec3 n;
        if (w.Accepts(s, layerMask, triggers, queriesHitTriggers) && s.shape.Raycast(ray, maxDistance, d, n))
            found.emplace_back(d, s.order, index, n);
        // The limit is handed back unchanged, because a near hit must not cut off the ones behind
        // it.
        return limit;
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Compares distance, then registration order; the vector in the tuple has no order of its
        // own. Hits of (2.0, order 7), (2.0, order 4) and (1.5, order 9) come out as orders 9, 4,
        // 7.
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    hits.reserve(found.size());
    for (const auto& [d, order, index, n] : found) hits.push_back(w.MakeHit(index, ray, d, n));
    return hits;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers) const {
    const Impl& w = *mImpl;
    std::vector<ColliderId> result;
    if (!Finite(position) || !std::isfinite(radius) || radius < 0.0f) {
        DT_LOG_WARNING("Physics: overlap sphere with invalid centre or radius {} ignored", radius);
        return result;
    }
    w.EnsureBvh();
    std::vector<std::pair<uint64_t, uint32_t>> found;
    // The box around the sphere picks candidates and the shape test decides: for radius 1 at the
    // origin, the point (0.9, 0.9, 0) is inside the box but about 1.27 away.
    Aabb box{position - glm::vec3(radius), position + glm::vec3(radius)};
    w.bvh.QueryBox(box, [&](uint32_t index) {
        const Impl::ColliderSlot& s = w.colliders[index];
        if (w.Accepts(s, layerMask, triggers, queriesHitTriggers) && s.shape.OverlapsSphere(position, radius))
            found.emplace_back(s.order, index);
    });
    std::sort(found.begin(), found.end());
    result.reserve(found.size());
    for (const auto& [order, index] : found) result.push_back(w.IdOf(index));
    return result;
}

// ---------------------------------------------------------------- fixed step

void PhysicsWorld::Simulate(float step) {
    Impl& w = *mImpl;
    // An ignored step leaves waiting forces and move targets in place for the next one and reports
    // no trigger events.
    if (!std::isfinite(step) || step <= 0.0f) {
        DT_LOG_ERROR("Physics: step {} is not a positive time, ignored", step);
        return;
    }
    // 1. Bodies move by velocity and gravity.
    std::vector<uint8_t>& movedBodies = w.movedBodies;
    movedBodies.assign(w.bodies.size(), 0);
    for (uint32_t i = 0; i < w.bodies.size(); ++i) {
        Impl::BodySlot& b = w.bodies[i];
        if (!b.alive) continue;
        bool moved = false;
        if (!b.desc.isKinematic) {
            glm::vec3 accel = b.pendingForce + (b.desc.useGravity ? gravity : glm::vec3(0.0f));
            // The velocity changes before the position uses it: from rest, with a gravity of 10
            // downwards and a step of 0.1, the body falls at 1 and has already dropped 0.1 after
            // one step.
            b.desc.velocity += accel * step;
            // Too large a sum of forces would otherwise spread infinities into the position and
            // the tree; the body stops instead.
            if (!Finite(b.desc.velocity)) b.desc.velocity = glm::vec3(0.0f);
            // A body at rest is not marked as moved, so its colliders keep their placed count and
            // their trigger pairs need no new overlap test.
            if (glm::dot(b.desc.velocity, b.desc.velocity) > 0.0f) {
                b.desc.position += b.desc.velocity * step;
                moved = true;
            }
        }
        if (b.hasMovePosition) {
            b.desc.position = b.movePosition;
            moved = true;
        }
        if (b.hasMoveRotation) {
            b.desc.rotation = b.moveRotation;
            moved = true;
        }
        // Cleared for kinematic bodies too, so a force added before the switch does not come back
        // later.
        b.pendingForce = glm::vec3(0.0f);
        b.hasMovePosition = b.hasMoveRotation = false;
        movedBodies[i] = moved ? 1 : 0;
    }
    w.RefreshSlotLists();
    for (uint32_t i : w.attachedSlots) {
        Impl::ColliderSlot& s = w.colliders[i];
        // The index is in range: slots of bodies are not removed from the vector, and RemoveBody
        // clears the handles of its colliders.
        if (!movedBodies[s.desc.attachedRigidbody.index]) continue;
        if (const Impl::BodySlot* b = w.Find(s.desc.attachedRigidbody)) w.FollowBody(s, *b);
    }

    // 2. Resting contact: each dynamic body's solid colliders are pushed out of static solid
    // colliders along the normal of least overlap; the velocity into the surface is dropped and
    // ground friction slows sliding. No body-body contact, no spin.
    w.EnsureBvh();
    // The most sliding speed one ground contact takes away: with a gravity of length 10 and a step
    // of 0.02 it is 0.6 * 10 * 0.02 = 0.12.
    const float friction = kContactFriction * glm::length(gravity) * step;
    for (uint32_t bi = 0; bi < w.bodies.size(); ++bi) {
        Impl::BodySlot& b = w.bodies[bi];
        if (!b.alive || b.desc.isKinematic) continue;
        const BodyId id{bi, b.generation};
        for (int pass = 0; pass < kContactPasses; ++pass) {
            bool pushed = false;
            for (uint32_t ci : w.attachedSlots) {
                const Impl::ColliderSlot& s = w.colliders[ci];
                if (!s.alive || !s.desc.enabled || s.desc.isTrigger || !(s.desc.attachedRigidbody == id))
                    continue;
                float deepest = 0.0f;
                glm::vec3 normal(0.0f);
                w.bvh.QueryBox(s.bounds, [&](uint32_t j) {
                    const Impl::ColliderSlot& o = w.colliders[j];
                    if (!o.alive || !o.desc.enabled || o.desc.isTrigger || o.desc.attachedRigidbody) return;
                    glm::vec3 n;
                    float d = 0.0f;
                    // Keeps the deepest contact alone; pushing out of all at once would lift a box
                    // twice off two floor tiles lying side by side.
                    if (s.shape.Contact(o.shape, n, d) && d > deepest) {
                        deepest = d;
                        normal = n;
                    }
                });
                if (deepest <= 0.0f) continue;
                b.desc.position += normal * deepest;
                glm::vec3& v = b.desc.velocity;
                float into = glm::dot(v, normal);
                // Removes the part of the velocity that points into the surface and keeps a body
                // that is already leaving. On a floor, (3, -2, 0) gives into = -2 and becomes (3,
                // 0, 0).
                if (into < 0.0f) v -= into * normal;
                // A normal with y above 0.7 leans at most about 45 degrees from upright; steeper
                // surfaces count as walls and have no friction.
                if (normal.y > 0.7f) {
                    glm::vec3 along = v - glm::dot(v, normal) * normal;
                    float speed = glm::length(along);
                    // Taking no more than the speed itself brings the body to a stop instead of
                    // reversing it: 3 becomes 2.88 with a friction of 0.12, and 0.05 becomes 0.
                    if (speed > 0.0f) v -= along * (std::min(speed, friction) / speed);
                }
                // The colliders must follow before the next one is tested, as its bounds are read
                // from the slot. The slot lists are current here, so this call does not remake the
                // list being walked.
                w.MoveAttached(id);
                movedBodies[bi] = 1;
                pushed = true;
            }
            if (!pushed) break;
        }
    }

    // 3. Trigger pairs, found from the trigger side through the broad phase.
    w.EnsureBvh();
    std::vector<Impl::Pair>& current = w.found;
    current.clear();
    for (uint32_t i : w.triggerSlots) {
        const Impl::ColliderSlot& t = w.colliders[i];
        w.bvh.QueryBox(t.bounds, [&](uint32_t j) {
            // The tree holds the triggers too, so a trigger finds itself.
            if (j == i) return;
            const Impl::ColliderSlot& o = w.colliders[j];
            if (o.desc.isTrigger && o.order < t.order)
                return;  // a trigger pair is found once, from its first
            bool tBody = static_cast<bool>(t.desc.attachedRigidbody);
            bool oBody = static_cast<bool>(o.desc.attachedRigidbody);
            // Two static colliders make no pair, and neither do two on the same body; at least one
            // side must be on a body.
            if (!tBody && !oBody) return;
            if (tBody && t.desc.attachedRigidbody == o.desc.attachedRigidbody) return;
            // A pair that touched in the last step with neither shape moved since still touches.
            const std::pair<uint64_t, uint64_t> key{t.order, o.order};
            // The list of the last step is still sorted by key, which is what this search relies
            // on.
            const auto last = std::lower_bound(w.pairs.begin(), w.pairs.end(), key,
                                               [](const Impl::Pair& p, const auto& k) { return p.key < k; });
            const bool still = last != w.pairs.end() && last->key == key &&
                               last->info.triggerPlaced == t.placed && last->info.otherPlaced == o.placed;
            if (!still && !t.shape.Overlaps(o.shape)) return;
            current.push_back(
                {key, {w.IdOf(i), w.IdOf(j), t.desc.userData, o.desc.userData, t.placed, o.placed}});
        });
    }
    // Both the merge below and the search in the next step need this order.
    std::sort(current.begin(), current.end(),
              [](const Impl::Pair& a, const Impl::Pair& b) { return a.key < b.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Impl::Pair& a, const Impl::Pair& b) { return a.key == b.key; }),
                  current.end());
    // Both lists are sorted by key: one merge marks the pairs that were there before.
    for (size_t a = 0, b = 0; a < current.size() && b < w.pairs.size();) {
        if (current[a].key < w.pairs[b].key) {
            ++a;
        } else if (w.pairs[b].key < current[a].key) {
            ++b;
        } else {
            current[a++].seen = true;
            w.pairs[b++].seen = true;
        }
    }

    // Example: if (1, 2) and (1, 4) touched before and (1, 2) and (3, 5) touch now, then (3, 5)
    // gets Enter, (1, 2) Stay and (1, 4) Exit. All Enter events come first, then Stay, then Exit.
    std::vector<std::pair<TriggerPhase, TriggerContact>> events;
    auto contactOf = [](const Impl::PairInfo& p) {
        return TriggerContact{p.trigger, p.other, p.triggerUserData, p.otherUserData};
    };
    for (const Impl::Pair& p : current)
        if (!p.seen) events.push_back({TriggerPhase::Enter, contactOf(p.info)});
    for (const Impl::Pair& p : current)
        if (p.seen) events.push_back({TriggerPhase::Stay, contactOf(p.info)});
    for (const Impl::Pair& p : w.pairs)
        if (!p.seen) events.push_back({TriggerPhase::Exit, contactOf(p.info)});
    // The new pairs become the ones to compare with; the old list goes back to found, where the
    // next step clears it and reuses its memory.
    w.pairs.swap(current);
    // A mark left set would keep a pair that ends in the next step from getting its Exit.
    for (Impl::Pair& p : w.pairs) p.seen = false;

    // 3. Deliver after the bookkeeping, so listeners may change the world freely.
    if (mListener)
        for (const auto& [phase, contact] : events) mListener->OnTrigger(phase, contact);
}

}  // namespace engine::physics
