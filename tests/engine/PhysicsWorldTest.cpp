/*
 * Exercises a physics world through its public calls: colliders and bodies go in, then ray,
 * overlap and trigger results are compared with values worked out from the geometry. Small
 * builders fill the collider descriptors, and two fixtures hold the world, one of them with a
 * listener that records trigger events as user data values. Pose changes made directly on a
 * collider show up in the next query, while MovePosition and MoveRotation on a kinematic body wait
 * for the next Simulate, which also delivers the Enter, Stay and Exit events. Later tests move,
 * turn, resize and disable colliders, then check that queries and bounds agree with the current
 * pose. Tables of cases mostly run in a world of their own, so one case cannot leave colliders
 * behind for the next.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/physics/PhysicsWorld.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::physics;

namespace {

// A layer is a bit position and a mask is a set of such bits, so the two are not interchangeable.
// Passing 11 itself as a mask would select bits 0, 1 and 3 (8 + 2 + 1) and miss the crowd layer.
constexpr int kCrowdLayer = 11;
constexpr int kCrowdMask = 1 << kCrowdLayer;  // 2048

// The size is the full extent, not the half extent: a size of 1 at z = 3 puts the near face at
// 2.5. The shape's own centre stays at the origin, so the pose alone places the box. Layer 0 is
// the default, which the default ray mask accepts.
ColliderDesc Box(const glm::vec3& at, const glm::vec3& size, std::string name, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Box({0, 0, 0}, size);
    d.pose.position = at;
    d.name = std::move(name);
    d.layer = layer;
    return d;
}

// Built like Box, with the centre given by the pose, so a ray along z first meets it at the pose's
// z minus the radius.
ColliderDesc Sphere(const glm::vec3& at, float radius, std::string name, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere({0, 0, 0}, radius);
    d.pose.position = at;
    d.name = std::move(name);
    d.layer = layer;
    return d;
}

// An NPC standing at x = 0, z = 10: a capsule body and a head sphere, both on the crowd layer.
struct Npc {
    // The member order matches the braced return in AddNpc, where the body is added first and the
    // head second. Swapping either one alone would exchange the two handles without a compile
    // error.
    ColliderId body, head;
};
// The capsule is centred at 0.8 with height 1.6, so it fills y from 0 to 1.6. The head, centred at
// 1.75 with radius 0.15, fills 1.6 to 1.9. A level ray at y = 1.75 therefore meets only the head
// and one at y = 1.0 only the body. The two user data values differ so that a hit can be told
// apart by them as well.
Npc AddNpc(PhysicsWorld& world, float z = 10.0f) {
    ColliderDesc body;
    body.shape = ColliderShape::Capsule({0, 0.8f, 0}, 0.3f, 1.6f);
    body.pose.position = {0, 0, z};
    body.layer = kCrowdLayer;
    body.name = "Body";
    body.tag = "Crowd";
    body.userData = 101;
    ColliderDesc head = Sphere({0, 1.75f, z}, 0.15f, "Head_J", kCrowdLayer);
    head.tag = "Crowd";
    head.userData = 102;
    return {world.AddCollider(body), world.AddCollider(head)};
}

}  // namespace

// GoogleTest constructs a new fixture object for each TEST_F, so each test starts with a new world
// and no colliders from an earlier one.
class PhysicsWorld_ : public dttest::DtTest {
protected:
    PhysicsWorld world;
};

TEST_F(PhysicsWorld_, NearestHitOnAllowedLayerReportsHeadColliderName) {
    Npc npc = AddNpc(world);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Ray({0, 1.75f, 0}, {0, 0, 1}), hit, 1000.0f, kCrowdMask));
    EXPECT_EQ(hit.collider, npc.head);
    EXPECT_EQ(hit.name, "Head_J");
    EXPECT_EQ(hit.tag, "Crowd");
    EXPECT_EQ(hit.layer, kCrowdLayer);
    EXPECT_EQ(hit.userData, 102u);
    // The head's centre is at z = 10 and its radius is 0.15, so the surface is met at 10 - 0.15 =
    // 9.85. The ray runs through the centre, which is why the normal points straight back along
    // -z.
    EXPECT_NEAR(hit.distance, 9.85f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.85f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    // Lower down the same ray direction meets the body capsule instead.
    ASSERT_TRUE(world.Raycast(Ray({0, 1.0f, 0}, {0, 0, 1}), hit, 1000.0f, kCrowdMask));
    EXPECT_EQ(hit.name, "Body");
    // At y = 1.0 the ray meets the straight side of the capsule, not a rounded end, so the
    // distance is 10 minus the radius of 0.3.
    EXPECT_NEAR(hit.distance, 9.7f, 1e-4f);
}

TEST_F(PhysicsWorld_, OccluderInFrontBlocksUnlessMaskedOut) {
    AddNpc(world);
    // The wall is 0.2 thick around z = 5, so its near face is at 4.9. It spans y from -1 to 3,
    // which covers the ray's height of 1.75. Its layer is the default 0, which the crowd mask
    // leaves out.
    world.AddCollider(Box({0, 1, 5}, {4, 4, 0.2f}, "Wall"));
    Ray ray({0, 1.75f, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(ray, hit, 1000.0f));
    EXPECT_EQ(hit.name, "Wall");
    EXPECT_NE(hit.layer, kCrowdLayer);  // the person is hidden behind something
    EXPECT_NEAR(hit.distance, 4.9f, 1e-4f);

    ASSERT_TRUE(world.Raycast(ray, hit, 1000.0f, kCrowdMask));
    EXPECT_EQ(hit.name, "Head_J");

    // Beyond the allowed distance nothing is hit.
    EXPECT_FALSE(world.Raycast(ray, 4.8f));
    // The limits sit on either side of the wall's face at 4.9: 4.8 stops short of it and 4.95
    // reaches just past it.
    EXPECT_TRUE(world.Raycast(ray, 4.95f));
}

TEST_F(PhysicsWorld_, DefaultMaskLeavesOutIgnoreRaycastLayer) {
    // This box is nearer, with its face at 2.5 against 5.5 for the one behind, so only the mask
    // can make the farther one win.
    world.AddCollider(Box({0, 0, 3}, {1, 1, 1}, "Ignored", LayerMask::kIgnoreRaycastLayer));
    world.AddCollider(Box({0, 0, 6}, {1, 1, 1}, "Behind"));
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(ray, hit));
    EXPECT_EQ(hit.name, "Behind");
    ASSERT_TRUE(world.Raycast(ray, hit, PhysicsWorld::kInfinity, LayerMask::kAllLayers));
    EXPECT_EQ(hit.name, "Ignored");
    // A mask that leaves out layer 0 too sees nothing.
    EXPECT_FALSE(world.Raycast(ray, PhysicsWorld::kInfinity, kCrowdMask));
    // Overlap queries default to every layer.
    EXPECT_EQ(world.OverlapSphere({0, 0, 3}, 0.1f).size(), 1u);
}

TEST_F(PhysicsWorld_, TriggerPolicyFollowsQueryAndGlobalSetting) {
    // The trigger's face at 2.5 comes before the solid box's at 5.5. The name of the nearest hit
    // thus tells whether triggers were counted.
    ColliderDesc zone = Box({0, 0, 3}, {1, 1, 1}, "Zone");
    zone.isTrigger = true;
    world.AddCollider(zone);
    world.AddCollider(Box({0, 0, 6}, {1, 1, 1}, "Solid"));
    Ray ray({0, 0, 0}, {0, 0, 1});
    struct Case {
        bool global;
        QueryTriggerInteraction q;
        const char* expected;
    };
    // The world's setting matters only in the UseGlobal rows. Ignore and Collide give the same
    // answer under both settings, so an explicit choice in the query overrides the world.
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Zone"},
        {true, QueryTriggerInteraction::Ignore, "Solid"},
        {true, QueryTriggerInteraction::Collide, "Zone"},
        {false, QueryTriggerInteraction::UseGlobal, "Solid"},
        {false, QueryTriggerInteraction::Collide, "Zone"},
        {false, QueryTriggerInteraction::Ignore, "Solid"},
    };
    for (const Case& c : cases) {
        // The flag is changed between queries on the same world, so it has to take effect at the
        // next ray without the colliders being added again.
        world.queriesHitTriggers = c.global;
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(ray, hit, 100.0f, LayerMask::kDefaultRaycastLayers, c.q));
        EXPECT_EQ(hit.name, c.expected) << "global " << c.global << " query " << static_cast<int>(c.q);
    }
}

// The origin lies within both the box and the sphere. Neither may report a hit at distance 0 nor
// at its far side, where the ray leaves it, so the first hit is the box ahead at 7.5.
TEST_F(PhysicsWorld_, RayStartingInsideAColliderPassesThroughIt) {
    world.AddCollider(Box({0, 0, 0}, {2, 2, 2}, "Around"));
    world.AddCollider(Sphere({0, 0, 0}, 3.0f, "AroundToo"));
    world.AddCollider(Box({0, 0, 8}, {1, 1, 1}, "Ahead"));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.name, "Ahead");
}

// Each row gives one shape, its pose, a ray, and the distance and normal expected at the surface.
// A pose lists position, rotation and scale, and the quaternion 1, 0, 0, 0 has w first, so it
// means no rotation.
TEST_F(PhysicsWorld_, ShapesHitAtTheirSurface) {
    struct Case {
        const char* what;
        ColliderShape shape;
        Pose pose;
        Ray ray;
        float distance;
        glm::vec3 normal;
    };
    glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // Scale is applied before the distance is measured: the box of depth 1 scaled by 4 has its
    // face at 5 - 2 = 3, and the sphere of radius 0.5 takes the largest scale, 2, giving 5 - 1 =
    // 4. Capsule height includes the caps: centre 1 and height 3 put the top at 2.5, so a ray from
    // 10 travels 7.5. The box turned 45 degrees is met exactly on an edge, and the row expects the
    // normal of its local +x face rather than of the -z face it shares that edge with.
    const Case cases[] = {
        {"box",
         ColliderShape::Box({0, 0, 0}, {2, 2, 2}),
         {{0, 0, 5}},
         Ray({0, 0, 0}, {0, 0, 1}),
         4.0f,
         {0, 0, -1}},
        {"box offset centre",
         ColliderShape::Box({0, 0, 1}, {2, 2, 2}),
         {{0, 0, 5}},
         Ray({0, 0, 0}, {0, 0, 1}),
         5.0f,
         {0, 0, -1}},
        {"box from above",
         ColliderShape::Box({0, 0, 0}, {2, 2, 2}),
         {{0, 0, 0}},
         Ray({0, 10, 0}, {0, -1, 0}),
         9.0f,
         {0, 1, 0}},
        {"box turned 45",
         ColliderShape::Box({0, 0, 0}, {2, 2, 2}),
         {{0, 0, 5}, yaw45},
         Ray({0, 0, 0}, {0, 0, 1}),
         5.0f - std::sqrt(2.0f),
         glm::normalize(glm::vec3(1, 0, -1))},
        {"box scaled",
         ColliderShape::Box({0, 0, 0}, {1, 1, 1}),
         {{0, 0, 5}, {1, 0, 0, 0}, {1, 1, 4}},
         Ray({0, 0, 0}, {0, 0, 1}),
         3.0f,
         {0, 0, -1}},
        {"mesh bounds",
         ColliderShape::MeshBounds({0, 1, 0}, {1, 2, 1}),
         {{3, 0, 0}},
         Ray({0, 1, 0}, {1, 0, 0}),
         2.5f,
         {-1, 0, 0}},
        {"sphere scaled by largest axis",
         ColliderShape::Sphere({0, 0, 0}, 0.5f),
         {{0, 0, 5}, {1, 0, 0, 0}, {1, 2, 1}},
         Ray({0, 0, 0}, {0, 0, 1}),
         4.0f,
         {0, 0, -1}},
        {"capsule side",
         ColliderShape::Capsule({0, 1, 0}, 0.5f, 2.0f),
         {{0, 0, 5}},
         Ray({0, 1, 0}, {0, 0, 1}),
         4.5f,
         {0, 0, -1}},
        {"capsule cap from above",
         ColliderShape::Capsule({0, 1, 0}, 0.5f, 3.0f),
         {{0, 0, 0}},
         Ray({0, 10, 0}, {0, -1, 0}),
         7.5f,
         {0, 1, 0}},
        {"capsule along x",
         ColliderShape::Capsule({0, 0, 0}, 0.5f, 4.0f, 0),
         {{0, 0, 0}},
         Ray({-10, 0, 0}, {1, 0, 0}),
         8.0f,
         {-1, 0, 0}},
        {"capsule along z, turned to x",
         ColliderShape::Capsule({0, 0, 0}, 0.5f, 4.0f, 2),
         {{0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))},
         Ray({-10, 0, 0}, {1, 0, 0}),
         8.0f,
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A world per row keeps the shapes apart, since many of them sit around the same point and
        // would block one another.
        PhysicsWorld w;
        ColliderDesc d;
        d.shape = c.shape;
        d.pose = c.pose;
        w.AddCollider(d);
        RaycastHit hit;
        ASSERT_TRUE(w.Raycast(c.ray, hit)) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        // The length of the difference checks the three components at once, and it also fails if
        // the normal has the right direction but is not of unit length.
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(glm::distance(hit.point, c.ray.GetPoint(c.distance)), 0.0f, 1e-4f) << c.what;
    }
}

TEST_F(PhysicsWorld_, RaycastAllReturnsEveryHitNearestFirst) {
    // The boxes are added far first, so a result in registration order would fail. The near
    // surfaces are at 8.5, 2.5 and 5.5. The box at x = 5 begins at 4.5 and is off the ray.
    world.AddCollider(Box({0, 0, 9}, {1, 1, 1}, "Far"));
    world.AddCollider(Box({0, 0, 3}, {1, 1, 1}, "Near"));
    world.AddCollider(Sphere({0, 0, 6}, 0.5f, "Middle"));
    world.AddCollider(Box({5, 0, 6}, {1, 1, 1}, "Aside"));
    std::vector<RaycastHit> hits = world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].name, "Near");
    EXPECT_EQ(hits[1].name, "Middle");
    EXPECT_EQ(hits[2].name, "Far");
    // A limit of 7 keeps the hits at 2.5 and 5.5 and drops the one at 8.5.
    EXPECT_EQ(world.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 7.0f).size(), 2u);
}

TEST_F(PhysicsWorld_, OverlapSphereIsInRegistrationOrderWhateverThePositions) {
    // Many colliders scattered so the tree shuffles them; the answer must follow registration.
    std::vector<ColliderId> expected;
    for (int i = 0; i < 200; ++i) {
        // The remainders spread x over -1.1 to 1.1 and z over -0.8 to 0.8 in an order unrelated to
        // i. Since 23 and 17 share no factor, a position would repeat only after 391 steps, so the
        // 200 spheres have distinct centres. All of them lie well within the query radius of 5, so
        // none can be missing from the answer.
        float x = static_cast<float>((i * 37) % 23) * 0.1f - 1.1f;
        float z = static_cast<float>((i * 53) % 17) * 0.1f - 0.8f;
        ColliderId id = world.AddCollider(Sphere({x, 0, z}, 0.2f, "n" + std::to_string(i), kCrowdLayer));
        expected.push_back(id);
    }
    std::vector<ColliderId> got = world.OverlapSphere({0, 0, 0}, 5.0f, kCrowdMask);
    // Comparing whole vectors checks the order as well as the membership.
    EXPECT_EQ(got, expected);

    // A removed collider leaves the answer; one added later comes last even though it reuses a slot.
    world.RemoveCollider(expected[10]);
    ColliderId late = world.AddCollider(Sphere({0, 0, 0}, 0.2f, "late", kCrowdLayer));
    // The freed slot is used again, yet the new handle does not equal the old one. A handle is
    // therefore more than its index, and code that keeps only the index would confuse the two
    // colliders.
    EXPECT_EQ(late.index, expected[10].index);
    EXPECT_NE(late, expected[10]);
    // The expected list loses entry 10 and gains the new handle at the end. Sorting by slot index
    // would put it back in the tenth place and fail here.
    expected.erase(expected.begin() + 10);
    expected.push_back(late);
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 5.0f, kCrowdMask), expected);
}

TEST_F(PhysicsWorld_, OverlapSphereUsesTheShapeNotItsBounds) {
    glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // Turned by 45 degrees, the box with half size 1 has bounds reaching about 1.414 on x and z.
    // The point (1.3, 1.3) is inside those bounds, but it is about 1.84 from the centre along the
    // face's normal, so 0.84 outside the box.
    ColliderDesc turned = Box({0, 0, 0}, {2, 2, 2}, "Turned");
    turned.pose.rotation = yaw45;
    ColliderId box = world.AddCollider(turned);
    ColliderDesc lying;
    // The last argument selects the x axis. With a height of 4 the capsule ends at x = 2, so a
    // query centred at 2.2 is 0.2 away from it, and the radii 0.21 and 0.19 fall on either side of
    // touching.
    lying.shape = ColliderShape::Capsule({0, 0, 0}, 0.25f, 4.0f, 0);
    lying.pose.position = {0, 0, 10};
    ColliderId capsule = world.AddCollider(lying);

    // Inside the turned box's bounds near their corner, but outside the box itself.
    EXPECT_TRUE(world.OverlapSphere({1.3f, 0, 1.3f}, 0.1f).empty());
    EXPECT_EQ(world.OverlapSphere({1.3f, 0, 0}, 0.1f), std::vector<ColliderId>{box});
    // Touching the end of the capsule; then just clear of it.
    EXPECT_EQ(world.OverlapSphere({2.2f, 0, 10}, 0.21f), std::vector<ColliderId>{capsule});
    EXPECT_TRUE(world.OverlapSphere({2.2f, 0, 10}, 0.19f).empty());
    // Beside the capsule the gap is 0.5 - 0.25 = 0.25, more than the query radius of 0.2. The long
    // height must not widen the shape sideways.
    EXPECT_TRUE(world.OverlapSphere({0, 0.5f, 10}, 0.2f).empty());
}

TEST_F(PhysicsWorld_, DisabledAndRemovedCollidersAreNotHit) {
    ColliderId a = world.AddCollider(Box({0, 0, 3}, {1, 1, 1}, "A"));
    world.AddCollider(Box({0, 0, 6}, {1, 1, 1}, "B"));
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // Disabling keeps the handle usable, so the collider can be enabled again below. Removal ends
    // the handle for good.
    world.SetColliderEnabled(a, false);
    ASSERT_TRUE(world.Raycast(ray, hit));
    EXPECT_EQ(hit.name, "B");
    world.SetColliderEnabled(a, true);
    ASSERT_TRUE(world.Raycast(ray, hit));
    EXPECT_EQ(hit.name, "A");
    world.RemoveCollider(a);
    EXPECT_FALSE(world.IsAlive(a));
    // A stale handle yields null, so a caller that may hold one has to check before reading
    // through the pointer.
    EXPECT_EQ(world.GetCollider(a), nullptr);
    world.SetColliderPose(a, Pose{});  // a stale handle is a no-op
    ASSERT_TRUE(world.Raycast(ray, hit));
    EXPECT_EQ(hit.name, "B");
}

TEST_F(PhysicsWorld_, MovedCollidersAreFoundAtTheirNewPose) {
    ColliderId a = world.AddCollider(Box({0, 0, 3}, {1, 1, 1}, "A"));
    EXPECT_TRUE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    // No Simulate runs between the move and the rays. A pose set directly on a collider must be
    // visible to the very next query, at both the old place and the new.
    world.SetColliderPose(a, Pose{{10, 0, 3}});
    EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_TRUE(world.Raycast(Ray({10, 0, 0}, {0, 0, 1})));
}

TEST_F(PhysicsWorld_, BadInputIsLoggedAndReplaced) {
    ColliderDesc d = Box({0, 0, 3}, {1, 1, 1}, "Odd");
    // Both faults go into one descriptor. The collider is still created: the layer becomes 0, the
    // size becomes something a ray can hit, and each fault leaves its own log message.
    d.layer = 40;
    d.shape.size.x = std::nanf("");
    ColliderId id = world.AddCollider(d);
    EXPECT_EQ(world.GetCollider(id)->layer, 0);
    EXPECT_TRUE(logs().ContainsSubstring("layer 40"));
    EXPECT_TRUE(logs().ContainsSubstring("size is not finite"));
    EXPECT_TRUE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1})));

    // A ray without a direction, a negative distance and a negative radius all give an empty
    // answer rather than a failure. A step of zero is logged too.
    EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 0})));
    EXPECT_TRUE(logs().ContainsSubstring("invalid ray"));
    EXPECT_FALSE(world.Raycast(Ray({0, 0, 0}, {0, 0, 1}), -1.0f));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 3}, -1.0f).empty());
    world.Simulate(0.0f);
    EXPECT_TRUE(logs().ContainsSubstring("step 0"));
}

// ---------------------------------------------------------------- triggers

namespace {

// Events are identified by the user data of both sides rather than by handles, so the expected
// lists can be written as plain numbers. The defaulted comparison is what lets whole vectors of
// events be compared.
struct RecordedEvent {
    TriggerPhase phase;
    uint64_t trigger, other;
    bool operator==(const RecordedEvent&) const = default;
};

class Recorder : public TriggerListener {
public:
    std::vector<RecordedEvent> events;
    // Optional extra work that runs inside the callback, used to change the world while it is
    // still delivering events.
    std::function<void(TriggerPhase, const TriggerContact&)> also;
    void OnTrigger(TriggerPhase phase, const TriggerContact& c) override {
        // The event is stored before the extra work runs, so it is recorded whatever that work
        // does to the colliders.
        events.push_back({phase, c.triggerUserData, c.otherUserData});
        if (also) also(phase, c);
    }
    // Returns the events so far and leaves the list empty, so successive calls give the events
    // step by step. Reading the member directly, as some tests do, keeps them.
    std::vector<RecordedEvent> Take() { return std::exchange(events, {}); }
};

constexpr auto Enter = TriggerPhase::Enter;
constexpr auto Stay = TriggerPhase::Stay;
constexpr auto Exit = TriggerPhase::Exit;

}  // namespace

class PhysicsTriggers : public dttest::DtTest {
protected:
    PhysicsWorld world;
    Recorder rec;
    // The world is given a pointer to the fixture's own recorder, so the tests that use this world
    // need no further setup to see events.
    void SetUp() override { world.SetTriggerListener(&rec); }

    // A static trigger box 2 units deep around z = 0, user data 1.
    ColliderId AddZone() {
        // The box reaches from z = -1 to 1. A walker of radius 0.5 therefore touches it while its
        // centre is within 1.5 of z = 0.
        ColliderDesc zone = Box({0, 0, 0}, {4, 4, 2}, "Zone");
        zone.isTrigger = true;
        zone.userData = 1;
        return world.AddCollider(zone);
    }
    // A kinematic walker with a sphere collider (user data 2) starting at z = -3.
    std::pair<BodyId, ColliderId> AddWalker(bool kinematic = true) {
        BodyDesc b;
        b.position = {0, 0, -3};
        b.isKinematic = kinematic;
        // Without gravity a dynamic walker stays at the height of the zone, so any change of
        // contact comes from the test's own moves.
        b.useGravity = false;
        BodyId body = world.AddBody(b);
        // The collider starts at the body's own position, so it has no offset and its centre
        // follows the body exactly. The body must be added first, because the descriptor carries
        // its handle.
        ColliderDesc c = Sphere({0, 0, -3}, 0.5f, "Walker");
        c.userData = 2;
        c.attachedRigidbody = body;
        return {body, world.AddCollider(c)};
    }
    // A static trigger box turned about y, user data 1.
    ColliderId AddTurnedZone(const glm::vec3& at, const glm::vec3& size, const glm::quat& yaw) {
        // Built like the plain zone but with a rotation. Its axis-aligned bounds are then larger
        // than the box, which leaves room for positions where the bounds overlap and the shapes do
        // not.
        ColliderDesc zone = Box(at, size, "Zone");
        zone.pose.rotation = yaw;
        zone.isTrigger = true;
        zone.userData = 1;
        return world.AddCollider(zone);
    }
};

TEST_F(PhysicsTriggers, EnterStayExitAlongAScriptedPath) {
    AddZone();
    auto [body, collider] = AddWalker();
    // The walker moves 1 unit per step from z = -3 to z = 3: it touches the zone (|z| <= 1.5) on
    // z = -1, 0, 1 and is clear again at z = 2.
    std::vector<std::vector<RecordedEvent>> perStep;
    // Six steps, z from -2 to 3, one entry in the list for each. The steps without contact are
    // kept as empty entries, so an event that came early or late would shift the list and fail.
    for (int z = -2; z <= 3; ++z) {
        world.MovePosition(body, {0, 0, static_cast<float>(z)});
        world.Simulate(0.02f);
        perStep.push_back(rec.Take());
    }
    const std::vector<std::vector<RecordedEvent>> expected = {
        {}, {{Enter, 1, 2}}, {{Stay, 1, 2}}, {{Stay, 1, 2}}, {{Exit, 1, 2}}, {},
    };
    EXPECT_EQ(perStep, expected);
    // The collider was never moved by hand. Its pose follows from the body's last step.
    EXPECT_NEAR(world.GetCollider(collider)->pose.position.z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTriggers, APairNeedsABodyOnOneSideAndKinematicCounts) {
    struct Case {
        const char* what;
        bool zoneOnBody, walkerOnBody, kinematic;
        bool fires;
    };
    // The kinematic column sets up whichever side has a body. In the first row neither side has
    // one, so the column has no effect there, and the overlap alone must not produce an event.
    const Case cases[] = {
        {"both static", false, false, true, false},
        {"kinematic walker", false, true, true, true},
        {"dynamic walker", false, true, false, true},
        {"kinematic trigger, static walker", true, false, true, true},
    };
    for (const Case& c : cases) {
        // The recorder and world are local to the row. The shapes overlap from the start, so one
        // step is enough, and a pair that fires gives exactly one Enter.
        PhysicsWorld w;
        Recorder r;
        w.SetTriggerListener(&r);
        BodyDesc bd;
        bd.isKinematic = c.kinematic;
        bd.useGravity = false;
        ColliderDesc zone = Box({0, 0, 0}, {4, 4, 2}, "Zone");
        zone.isTrigger = true;
        zone.userData = 1;
        if (c.zoneOnBody) zone.attachedRigidbody = w.AddBody(bd);
        ColliderDesc walker = Sphere({0, 0, 0}, 0.5f, "Walker");
        walker.userData = 2;
        if (c.walkerOnBody) walker.attachedRigidbody = w.AddBody(bd);
        w.AddCollider(zone);
        w.AddCollider(walker);
        w.Simulate(0.02f);
        EXPECT_EQ(r.events.size(), c.fires ? 1u : 0u) << c.what;
    }
}

TEST_F(PhysicsTriggers, CollidersOfOneBodyDoNotTriggerEachOther) {
    BodyDesc bd;
    bd.isKinematic = true;
    BodyId body = world.AddBody(bd);
    ColliderDesc zone = Box({0, 0, 0}, {4, 4, 2}, "Zone");
    zone.isTrigger = true;
    // Both colliders name the same body. They overlap and one of them is a trigger, so without the
    // rule for a shared body this step would report an Enter.
    zone.attachedRigidbody = body;
    ColliderDesc part = Sphere({0, 0, 0}, 0.5f, "Part");
    part.attachedRigidbody = body;
    world.AddCollider(zone);
    world.AddCollider(part);
    world.Simulate(0.02f);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(PhysicsTriggers, TwoTriggersReportOncePerStep) {
    ColliderId zone = AddZone();
    auto [body, collider] = AddWalker();
    world.SetColliderTrigger(collider, true);
    world.MovePosition(body, {0, 0, 0});
    world.Simulate(0.02f);
    ASSERT_EQ(rec.events.size(), 1u);
    // With both sides triggers, the pair could be reported once from each side. One event is
    // expected, with the zone, which was added first, in the trigger's place.
    EXPECT_EQ(rec.events[0], (RecordedEvent{Enter, 1, 2}));
    (void)zone;
}

TEST_F(PhysicsTriggers, DisablingOrRemovingInsideEndsThePairWithAnExit) {
    AddZone();
    auto [body, collider] = AddWalker();
    world.MovePosition(body, {0, 0, 0});
    world.Simulate(0.02f);
    rec.Take();
    // Disabling sends nothing at once. The Exit comes with the next step, since that is where
    // pairs are compared with the ones from before.
    world.SetColliderEnabled(collider, false);
    world.Simulate(0.02f);
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Exit, 1, 2}}));
    world.SetColliderEnabled(collider, true);
    world.Simulate(0.02f);
    // The pair had ended, so contact after enabling counts as a new Enter and not as a Stay,
    // although the walker never moved.
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Enter, 1, 2}}));
    world.RemoveCollider(collider);
    world.Simulate(0.02f);
    // The removed side's user data still comes with the exit, so its component can be found.
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Exit, 1, 2}}));
}

TEST_F(PhysicsTriggers, ListenerMayRemoveCollidersWhileEventsAreDelivered) {
    AddZone();
    auto [body, collider] = AddWalker();
    BodyDesc b2;
    b2.isKinematic = true;
    // This sphere overlaps the zone without being moved, so both pairs begin in the same step. The
    // two spheres also overlap each other, but neither is a trigger, so that contact gives no
    // event.
    ColliderDesc second = Sphere({0, 0, 0.5f}, 0.5f, "Second");
    second.userData = 3;
    second.attachedRigidbody = world.AddBody(b2);
    ColliderId secondId = world.AddCollider(second);
    // The first Enter already removes both walkers, and the second call removes them again through
    // stale handles. Delivery of the remaining event must survive this.
    rec.also = [&](TriggerPhase, const TriggerContact&) {
        world.RemoveCollider(collider);
        world.RemoveCollider(secondId);
    };
    world.MovePosition(body, {0, 0, 0});
    world.Simulate(0.02f);
    // The second Enter still arrives with user data 3 although its collider was removed during the
    // first. What a step has found is delivered in full.
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Enter, 1, 2}, {Enter, 1, 3}}));
    rec.also = nullptr;
    world.Simulate(0.02f);
    // The Exits for the removed colliders come one step later and still carry their user data.
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Exit, 1, 2}, {Exit, 1, 3}}));
}

TEST_F(PhysicsTriggers, EventsOfAStepComeAsEntersThenStaysThenExits) {
    AddZone();
    auto [first, firstCollider] = AddWalker();
    auto [second, secondCollider] = AddWalker();
    // Both walkers are made with user data 2, so the second gets its own value before the first
    // step. It waits at z = -3, clear of the zone, and causes no event yet.
    world.SetColliderUserData(secondCollider, 3);
    world.MovePosition(first, {0, 0, 0});
    world.Simulate(0.02f);
    rec.Take();
    // One leaves while the other arrives in the same step.
    world.MovePosition(first, {0, 0, 5});
    world.MovePosition(second, {0, 0, 0});
    world.Simulate(0.02f);
    // The pair that leaves is the older one, yet its Exit comes last. The phase decides the order
    // before the age of the pair does.
    EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Enter, 1, 3}, {Exit, 1, 2}}));
    (void)firstCollider;
}

// ---------------------------------------------------------------- bodies

TEST_F(PhysicsWorld_, DynamicBodyFallsUnderGravityAndTakesVelocityChanges) {
    BodyId body = world.AddBody(BodyDesc{});
    ColliderDesc ball = Sphere({0, 0, 0}, 0.1f, "Ball");
    ball.attachedRigidbody = body;
    ColliderId ballId = world.AddCollider(ball);
    const float dt = 0.02f;
    for (int i = 0; i < 50; ++i) world.Simulate(dt);
    // Fifty steps of 0.02 make one second, so the speed equals gravity's 9.81. The fall is 9.81 *
    // 0.0004 * 1275, about 5.003, slightly more than the 4.905 of the exact formula because each
    // step moves with the speed it has just gained.
    EXPECT_NEAR(world.GetBody(body)->velocity.y, -9.81f, 1e-3f);
    // Semi-implicit Euler: y = -g * dt^2 * n(n+1)/2.
    EXPECT_NEAR(world.GetBody(body)->position.y, -9.81f * dt * dt * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(world.GetCollider(ballId)->pose.position.y, world.GetBody(body)->position.y, 1e-5f);

    // The fall is cancelled first, so the velocities checked next come from the forces alone.
    world.SetBodyVelocity(body, {0, 0, 0});
    world.AddForce(body, {0, 30, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(world.GetBody(body)->velocity.y, 30.0f, 1e-5f);  // at once, mass ignored
    world.SetBodyMass(body, 2.0f);
    world.AddForce(body, {4, 0, 0}, ForceMode::Impulse);
    // An impulse is divided by the mass and applied at once: 4 / 2 = 2, with no step between.
    EXPECT_NEAR(world.GetBody(body)->velocity.x, 2.0f, 1e-5f);
    world.AddForce(body, {0, 0, 100}, ForceMode::Force);  // 50 units/s^2 for one step
    world.Simulate(dt);
    EXPECT_NEAR(world.GetBody(body)->velocity.z, 1.0f, 1e-4f);
    world.Simulate(dt);
    // A Force lasts for one step: 100 / 2 * 0.02 adds 1.0 in the first, and the second step adds
    // nothing more.
    EXPECT_NEAR(world.GetBody(body)->velocity.z, 1.0f, 1e-4f);
}

TEST_F(PhysicsWorld_, KinematicBodyMovesOnlyWhereItIsMoved) {
    BodyDesc d;
    d.isKinematic = true;
    BodyId body = world.AddBody(d);
    ColliderDesc c = Box({1, 0, 0}, {1, 1, 1}, "Car");  // one unit to the side of the body
    c.attachedRigidbody = body;
    ColliderId car = world.AddCollider(c);
    // A velocity change would act at once on a dynamic body. Here it must leave no trace after the
    // step, and the position is compared exactly.
    world.AddForce(body, {0, 100, 0}, ForceMode::VelocityChange);
    world.Simulate(0.02f);
    EXPECT_EQ(world.GetBody(body)->position, glm::vec3(0.0f));

    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    world.MovePosition(body, {0, 0, 5});
    world.MoveRotation(body, turn);
    EXPECT_EQ(world.GetBody(body)->position, glm::vec3(0.0f));  // not before the step
    world.Simulate(0.02f);
    EXPECT_EQ(world.GetBody(body)->position, glm::vec3(0, 0, 5));
    // The collider keeps its offset in the body's frame: +x turned 90 degrees about y is -z.
    glm::vec3 p = world.GetCollider(car)->pose.position;
    // The offset (1, 0, 0) turns into (0, 0, -1) and is added to the body's new position: z = 5 -
    // 1 = 4.
    EXPECT_NEAR(glm::distance(p, glm::vec3(0, 0, 4)), 0.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Ray({0, 10, 4}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, car);
    EXPECT_EQ(hit.rigidbody, body);

    // Once the body goes, its colliders stay where they are, static.
    world.RemoveBody(body);
    // The handle stored in the collider is cleared, not left pointing at the removed body. The ray
    // below finds the box still at z = 4.
    EXPECT_FALSE(world.GetCollider(car)->attachedRigidbody);
    EXPECT_TRUE(world.Raycast(Ray({0, 10, 4}, {0, -1, 0})));
}

// Dropped dynamic bodies land on a static box (top at y = 0) and stay at its surface.
TEST_F(PhysicsWorld_, DroppedBodiesRestOnAStaticBoxAtItsSurface) {
    struct Case {
        const char* what;
        ColliderShape shape;
        float restHeight;  // body origin above the surface
        glm::quat rotation;
        glm::vec3 push;  // a sideways velocity that floor friction must take out
    };
    // The rest height depends on where the shape sits relative to the body's origin. The box is
    // 0.6 tall around it, giving 0.3. The standing capsule is centred at 0.9 with height 1.8, so
    // its lowest point is the origin itself and the height is 0.
    const Case cases[] = {
        {"sphere", ColliderShape::Sphere({0, 0, 0}, 0.25f), 0.25f, glm::quat(1, 0, 0, 0), {0, 0, 0}},
        {"box", ColliderShape::Box({0, 0, 0}, {0.4f, 0.6f, 0.4f}), 0.3f, glm::quat(1, 0, 0, 0), {1, 0, 0}},
        {"capsule", ColliderShape::Capsule({0, 0.9f, 0}, 0.3f, 1.8f), 0.0f, glm::quat(1, 0, 0, 0), {0, 0, 0}},
        // A capsule on its side rests on its radius.
        {"lying capsule",
         ColliderShape::Capsule({0, 0, 0}, 0.2f, 1.0f, 0),
         0.2f,
         glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)),
         {0, 0, 2}},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        w.AddCollider(Box({0, -0.5f, 0}, {20, 1, 20}, "Ground"));
        BodyDesc b;
        b.position = {0, 3, 0};
        b.rotation = c.rotation;
        b.velocity = c.push;
        BodyId body = w.AddBody(b);
        ColliderDesc d;
        d.shape = c.shape;
        d.pose.position = b.position;
        d.pose.rotation = b.rotation;
        d.attachedRigidbody = body;
        w.AddCollider(d);
        // Six seconds are simulated. The fall from 3 takes less than one, which leaves the rest
        // for landing and for friction to stop the sideways push.
        for (int i = 0; i < 300; ++i) w.Simulate(0.02f);
        const BodyDesc* at = w.GetBody(body);
        EXPECT_NEAR(at->position.y, c.restHeight, 1e-4f) << c.what;
        // The limit allows the speed that one step of gravity adds, 9.81 * 0.02 = 0.196, which may
        // still be present in a resting body.
        EXPECT_NEAR(glm::length(at->velocity), 0.0f, 0.2f) << c.what;  // one step of gravity at most
        glm::vec3 before = at->position;
        // Another second must not make the body creep or sink. The comparison covers all three
        // axes, so a remaining slide would show up as well.
        for (int i = 0; i < 50; ++i) w.Simulate(0.02f);
        EXPECT_LT(glm::length(w.GetBody(body)->position - before), 1e-4f) << c.what << " stays";
    }
}

// A trigger or another body is no floor; a kinematic body is never pushed.
TEST_F(PhysicsWorld_, OnlyStaticSolidCollidersStopABody) {
    ColliderDesc ghost = Box({0, -0.5f, 0}, {20, 1, 20}, "Ghost");
    ghost.isTrigger = true;
    world.AddCollider(ghost);
    BodyDesc b;
    b.position = {0, 1, 0};
    BodyId falling = world.AddBody(b);
    ColliderDesc s = Sphere(b.position, 0.25f, "Ball");
    s.attachedRigidbody = falling;
    world.AddCollider(s);
    for (int i = 0; i < 50; ++i) world.Simulate(0.02f);
    // A solid floor would have held the ball at 0.25. Falling freely for one second from y = 1
    // takes it to about -4, far below the limit.
    EXPECT_LT(world.GetBody(falling)->position.y, -2.0f);
}

// Moves refit the broad phase; a walk far from where the tree was built degrades it and rebuilds.
// Either way every query sees each collider where it is now.
TEST_F(PhysicsWorld_, QueriesFollowCollidersThatMoveAFewOrAFarWay) {
    std::vector<ColliderId> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(world.AddCollider(Box({i * 2.0f, 0, 0}, {1, 1, 1}, "B" + std::to_string(i))));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Ray({10, 5, 0}, {0, -1, 0}), hit, 100));
    EXPECT_EQ(hit.name, "B5");
    // A small step (refit), a spread far out (the tree degrades: rebuilt), then back near the
    // start. Box i moves by dx (1 + i / 100), so the boxes stay at least 2 apart.
    for (float dx : {0.5f, 300.0f, -299.0f}) {
        for (int i = 0; i < 40; ++i) {
            Pose p = world.GetCollider(ids[i])->pose;
            // The moves add up, since each starts from the current pose. The factor grows with the
            // index, so the far move shifts box 0 by 300 and box 39 by 417. The row is therefore
            // stretched and not only shifted.
            p.position.x += dx * (1.0f + 0.01f * float(i));
            world.SetColliderPose(ids[i], p);
        }
        // The two ends and one box between them are tested. The position is read back from the
        // world, so the ray follows wherever the moves have led.
        for (int i : {0, 5, 39}) {
            const float x = world.GetCollider(ids[i])->pose.position.x;
            ASSERT_TRUE(world.Raycast(Ray({x, 5, 0}, {0, -1, 0}), hit, 100)) << dx;
            EXPECT_EQ(hit.name, "B" + std::to_string(i)) << dx;
            EXPECT_EQ(world.OverlapSphere({x, 0, 0}, 0.1f), std::vector<ColliderId>{ids[i]}) << dx;
        }
    }
}

namespace {

void ExpectSameBox(const Aabb& a, const Aabb& b, const std::string& what) {
    // Exact comparison without a tolerance: a moved shape has to give the same floating-point
    // values as a new one, so rounding that builds up over several moves would fail here.
    EXPECT_EQ(a.min, b.min) << what;
    EXPECT_EQ(a.max, b.max) << what;
}

// The bounds a collider of this shape gets when it is made at this pose.
Aabb BoundsMadeAt(PhysicsWorld& world, const ColliderShape& shape, const Pose& pose) {
    ColliderDesc d;
    d.shape = shape;
    d.pose = pose;
    ColliderId fresh = world.AddCollider(d);
    // The bounds are copied before the removal. Taking the temporary collider away again keeps it
    // from being hit by the caller's later rays, which look for the collider under test.
    Aabb box = world.GetColliderBounds(fresh);
    world.RemoveCollider(fresh);
    return box;
}

}  // namespace

// A move that keeps rotation and scale shifts the shape instead of remaking it: every shape, turned
// and scaled, ends with the very numbers of one made at its new pose, also after a turn between.
TEST_F(PhysicsWorld_, MovedShapesMatchShapesMadeAtTheirPose) {
    const std::pair<const char*, ColliderShape> shapes[] = {
        {"box", ColliderShape::Box({0.1f, 0.5f, -0.2f}, {1, 2, 3})},
        {"sphere", ColliderShape::Sphere({0, 1.7f, 0.1f}, 0.15f)},
        {"centred sphere", ColliderShape::Sphere({0, 0, 0}, 0.4f)},
        {"capsule x", ColliderShape::Capsule({0, 0.9f, 0}, 0.3f, 1.8f, 0)},
        {"capsule y", ColliderShape::Capsule({0.2f, 0.9f, 0}, 0.3f, 1.8f, 1)},
        {"capsule z", ColliderShape::Capsule({0, 0.9f, 0.3f}, 0.25f, 2.5f, 2)},
        {"mesh", ColliderShape::MeshBounds({0, 1, 0}, {4, 2, 1})},
    };
    for (const auto& [name, shape] : shapes) {
        Pose pose;
        pose.position = {3, 0, -7};
        pose.rotation = glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 2, 3)));
        // The scale is uneven and negative on one axis, so the comparison also covers mirrored and
        // stretched shapes.
        pose.lossyScale = {1.5f, 0.5f, -2};
        ColliderDesc d;
        d.shape = shape;
        d.pose = pose;
        ColliderId id = world.AddCollider(d);
        const glm::quat turn = glm::angleAxis(-1.1f, glm::vec3(0, 1, 0));
        // A tiny move, a long one, none at all, and a tiny one again. The third step has no
        // movement because that is where the rotation changes, and the last checks that moves
        // after the turn start from the turned shape.
        const glm::vec3 steps[] = {{0.04f, 0, 0.03f}, {-7.5f, 0.2f, 19}, {0, 0, 0}, {0.01f, 0, -0.02f}};
        for (int i = 0; i < 4; ++i) {
            pose.position += steps[i];
            if (i == 2) pose.rotation = turn * pose.rotation;
            world.SetColliderPose(id, pose);
            ExpectSameBox(world.GetColliderBounds(id), BoundsMadeAt(world, shape, pose),
                          std::string(name) + " step " + std::to_string(i));
        }
        // The shape itself moved too: the ray hits it where a new one would be hit.
        const Aabb box = world.GetColliderBounds(id);
        // The ray comes straight down from 50 above the middle of the bounds. Matching bounds
        // alone would not show that the shape used by rays had moved along with them.
        const glm::vec3 mid = (box.min + box.max) * 0.5f;
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(Ray(mid + glm::vec3(0, 50, 0), {0, -1, 0}), hit, 100)) << name;
        EXPECT_EQ(hit.collider, id) << name;
        world.RemoveCollider(id);
    }
}

// A body that only moves carries its colliders without turning their offsets again; they end
// where colliders made at their poses would be, through moves, a turn and moves again.
TEST_F(PhysicsWorld_, CollidersOnAMovingBodyMatchCollidersMadeAtTheirPose) {
    BodyDesc b;
    b.isKinematic = true;
    b.position = {1, 0, 2};
    b.rotation = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
    BodyId body = world.AddBody(b);
    ColliderDesc d;
    d.shape = ColliderShape::Box({0, 0.5f, 1}, {1, 1, 2});
    d.pose.position = {1.5f, 0, 3};
    d.pose.rotation = glm::angleAxis(0.8f, glm::normalize(glm::vec3(1, 1, 0)));
    ColliderId id = world.AddCollider(d);
    // The collider is attached after it was added, not through its descriptor as in the other
    // tests. It is neither at the body's position nor turned like it, so both offsets matter.
    world.AttachCollider(id, body);
    for (int i = 0; i < 6; ++i) {
        world.MovePosition(body, world.GetBody(body)->position + glm::vec3(0.3f, 0, -0.1f * float(i)));
        // The body turns only in the fourth step. The steps before it are pure moves, and those
        // after it must use the offset as turned by then.
        if (i == 3) world.MoveRotation(body, glm::angleAxis(1.2f, glm::vec3(0, 1, 0)));
        world.Simulate(0.02f);
        // A copy is taken because the next line adds a collider, and the copy does not depend on
        // the returned pointer outliving that. The check compares the bounds with this pose, so it
        // covers whether the two agree.
        const Pose pose = world.GetCollider(id)->pose;
        ExpectSameBox(world.GetColliderBounds(id), BoundsMadeAt(world, d.shape, pose),
                      "step " + std::to_string(i));
    }
}

// One collider of many moved, one moved while disabled: queries find each where it is now.
TEST_F(PhysicsWorld_, QueriesFollowOneMovedColliderAmongMany) {
    std::vector<ColliderId> ids;
    for (int i = 0; i < 64; ++i)
        ids.push_back(world.AddCollider(Box({i * 2.0f, 0, 0}, {1, 1, 1}, "B" + std::to_string(i))));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Ray({34, 5, 0}, {0, -1, 0}), hit, 100));
    EXPECT_EQ(hit.name, "B17");
    world.SetColliderPose(ids[17], Pose{{34, 0, 40}});
    // Box 17 stood at x = 34. Its neighbours at 32 and 36 reach only to 32.5 and 35.5, so the ray
    // now passes through the gap.
    EXPECT_FALSE(world.Raycast(Ray({34, 5, 0}, {0, -1, 0}), 100));
    ASSERT_TRUE(world.Raycast(Ray({34, 5, 40}, {0, -1, 0}), hit, 100));
    EXPECT_EQ(hit.name, "B17");

    world.SetColliderEnabled(ids[40], false);
    // The pose is changed while the collider takes part in no query. After enabling it must appear
    // at z = -40, and the ray at z = 0 checks that nothing stayed behind at its old place.
    world.SetColliderPose(ids[40], Pose{{80, 0, -40}});
    EXPECT_FALSE(world.Raycast(Ray({80, 5, -40}, {0, -1, 0}), 100));
    world.SetColliderEnabled(ids[40], true);
    ASSERT_TRUE(world.Raycast(Ray({80, 5, -40}, {0, -1, 0}), hit, 100));
    EXPECT_EQ(hit.name, "B40");
    EXPECT_FALSE(world.Raycast(Ray({80, 5, 0}, {0, -1, 0}), 100));
    EXPECT_EQ(world.OverlapSphere({34, 0, 40}, 0.1f), std::vector<ColliderId>{ids[17]});
}

// A standing capsule walked past a turned trigger box counts exactly while the shapes touch, far,
// near and in between (the distance from its axis to the box's footprint against its radius),
// with its centre at the box's height and lifted so that only its lower end is at that height.
TEST_F(PhysicsTriggers, CapsuleWalkingPastATurnedBoxCountsWhereTheShapesTouch) {
    const glm::quat yaw = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    AddTurnedZone({0, 1, 0}, {4, 2, 2}, yaw);
    BodyDesc b;
    b.isKinematic = true;
    b.position = {-4, 0, 1.2f};
    BodyId body = world.AddBody(b);
    ColliderDesc walker;
    walker.shape = ColliderShape::Capsule({0, 0.9f, 0}, 0.3f, 1.8f);  // segment 0.6 .. 1.2 up
    walker.pose.position = b.position;
    walker.userData = 2;
    walker.attachedRigidbody = body;
    world.AddCollider(walker);
    // The box fills y from 0 to 2. Raised by 1.6, the capsule's lower cap centre is at 1.6 + 0.3 =
    // 1.9, still below the top. In both passes the horizontal distance alone therefore decides
    // whether the shapes touch.
    for (float height : {0.0f, 1.6f}) {
        int touching = 0, checked = 0;
        // 161 positions 0.05 apart take x from -4 to 4 at z = 1.2. The walk starts clear of the
        // box, crosses its turned side and ends clear again.
        for (int i = 0; i <= 160; ++i) {
            const glm::vec3 at{-4.0f + 0.05f * float(i), height, 1.2f};
            world.MovePosition(body, at);
            world.Simulate(0.02f);
            bool reported = false;
            // Enter and Stay both mean contact in this step. An Exit or no event at all means
            // none.
            for (const RecordedEvent& e : rec.Take()) reported = reported || e.phase != Exit;
            // The position is taken relative to the zone's centre and turned back by its rotation,
            // so the box's sides line up with the axes and the half sizes 2 and 1 can be used
            // directly.
            const glm::vec3 local = glm::inverse(yaw) * (at - glm::vec3(0, 1, 0));
            // How far the axis lies beyond the side, or 0 within it. If both values are 0 the axis
            // is inside the footprint, and if both are positive the square root gives the distance
            // to the corner's edge.
            const float dx = std::max(std::abs(local.x) - 2.0f, 0.0f);
            const float dz = std::max(std::abs(local.z) - 1.0f, 0.0f);
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (std::abs(distance - 0.3f) < 2e-3f) continue;  // on the surface: either answer
            ++checked;
            touching += distance < 0.3f ? 1 : 0;
            EXPECT_EQ(reported, distance < 0.3f) << "height " << height << " x " << at.x;
        }
        // Guards against a walk that proves nothing: each pass must have more than ten positions
        // with contact and more than ten without.
        EXPECT_GT(touching, 10) << height;
        EXPECT_GT(checked - touching, 10) << height;
    }
}

// A pair that stands still stays without being tested again; a change of either side's shape or
// pose, while the other stands, is seen at the next step. The zone is turned, so its bounds keep
// overlapping the walker's after each change and only the shapes themselves tell.
TEST_F(PhysicsTriggers, StandingPairsStayUntilEitherSideChanges) {
    const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    ColliderId zone = AddTurnedZone({0, 0, 0}, {2, 2, 2}, yaw45);
    // The walker's centre is 0.273 from the zone's face (along the turned x axis), radius 0.3.
    auto [body, walker] = AddWalker();
    // The helper's radius of 0.5 is replaced by 0.3, just over the gap of 0.273, so a small change
    // on either side is enough to end the contact.
    world.SetColliderShape(walker, ColliderShape::Sphere({}, 0.3f));
    world.MovePosition(body, {0.9f, 0, 0.9f});
    world.Simulate(0.02f);
    ASSERT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Enter, 1, 2}}));
    for (int i = 0; i < 3; ++i) {
        world.Simulate(0.02f);
        EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{Stay, 1, 2}})) << i;
    }
    struct Change {
        const char* what;
        // The action is stored and run later inside the loop. It captures this test's locals by
        // reference, so it must not outlive the test.
        std::function<void()> apply;
        TriggerPhase phase;
    };
    const auto zoneAt = [&](const glm::vec3& p) {
        Pose pose;
        pose.position = p;
        // SetColliderPose replaces the whole pose, so the rotation has to be given again. Without
        // it the zone would lose its turn and the distances would no longer hold.
        pose.rotation = yaw45;
        world.SetColliderPose(zone, pose);
    };
    // The changes depend on their order, each Exit being undone by the Enter after it. The
    // walker's centre is 1.273 from the zone's. A half size of 0.9 leaves a gap of 0.373, and
    // moving the zone away leaves 0.414, both over the radius of 0.3. A radius of 0.2 is less than
    // the original gap of 0.273.
    const Change changes[] = {
        {"the zone made smaller",
         [&] {
             world.SetColliderShape(zone, ColliderShape::Box({}, {1.8f, 2, 1.8f}));
         },
         Exit},
        {"the zone made larger",
         [&] {
             world.SetColliderShape(zone, ColliderShape::Box({}, {2, 2, 2}));
         },
         Enter},
        {"the zone moved a little away",
         [&] {
             zoneAt({-0.1f, 0, -0.1f});
         },
         Exit},
        {"the zone moved back",
         [&] {
             zoneAt({0, 0, 0});
         },
         Enter},
        {"the walker's sphere made smaller",
         [&] { world.SetColliderShape(walker, ColliderShape::Sphere({}, 0.2f)); }, Exit},
        {"the walker's sphere made larger",
         [&] { world.SetColliderShape(walker, ColliderShape::Sphere({}, 0.3f)); }, Enter},
    };
    for (const Change& c : changes) {
        const Aabb before = world.GetColliderBounds(zone);
        c.apply();
        // Both sets of zone bounds, before and after the change, must overlap the walker's. This
        // proves that the event below comes from testing the shapes again and not from the bounds
        // parting.
        ASSERT_TRUE(world.GetColliderBounds(zone).Overlaps(world.GetColliderBounds(walker))) << c.what;
        ASSERT_TRUE(before.Overlaps(world.GetColliderBounds(walker))) << c.what;
        world.Simulate(0.02f);
        EXPECT_EQ(rec.Take(), (std::vector<RecordedEvent>{{c.phase, 1, 2}})) << c.what;
        world.Simulate(0.02f);  // standing again
        // After an Exit the pair is gone and a quiet step reports nothing. After an Enter the same
        // step reports a Stay.
        const std::vector<RecordedEvent> standing =
            c.phase == Exit ? std::vector<RecordedEvent>{} : std::vector<RecordedEvent>{{Stay, 1, 2}};
        EXPECT_EQ(rec.Take(), standing) << c.what;
    }
}
