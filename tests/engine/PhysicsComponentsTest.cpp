/*
 * Checks colliders, bodies, triggers, pointer messages and the camera through real components in a
 * stepped World. Tests place objects, then call World::Step or Physics::SyncTransforms, which
 * carries poses and collider fields into the physics scene, and after that ask raycasts, overlaps
 * or the scene itself. Listener turns the messages it receives into text lines in one shared list,
 * stamped with a step counter that Walker advances. SetUp clears the list and the counter, so the
 * expected texts can be compared exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using nlohmann::json;

namespace {

// One list for all listeners, so the order of messages across different objects is kept.
std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}

// Writes "<object> <message> <other> @<fixed step>" for trigger and pointer messages.
class Listener : public Component {
    ENGINE_COMPONENT(Listener, Component)
    static void Reflect(TypeBuilder<Listener>& t) {
        // Binds each message name to its method, so a handler missing from this list would not be
        // found by name.
        t.Message("OnTriggerEnter", &Listener::OnTriggerEnter);
        t.Message("OnTriggerStay", &Listener::OnTriggerStay);
        t.Message("OnTriggerExit", &Listener::OnTriggerExit);
        t.Message("OnMouseDown", &Listener::OnMouseDown);
        t.Message("OnMouseUp", &Listener::OnMouseUp);
        t.Message("OnMouseUpAsButton", &Listener::OnMouseUpAsButton);
    }
    void OnTriggerEnter(Collider* c) { Add("enter", c, true); }
    void OnTriggerStay(Collider* c) { Add("stay", c, true); }
    void OnTriggerExit(Collider* c) { Add("exit", c, true); }
    void OnMouseDown() { Add("down", nullptr, false); }
    void OnMouseUp() { Add("up", nullptr, false); }
    void OnMouseUpAsButton() { Add("click", nullptr, false); }
    // Advanced by Walker and by nothing else, so it stays 0 in a scene without one. That is why
    // the destroyed-visitor test expects "@0" throughout.
    static inline int step = 0;

private:
    void Add(const char* what, Collider* c, bool trigger) {
        std::string s = gameObject()->name + " " + what;
        // The collider is null when the other object has been destroyed. The name is then left
        // out, giving "Zone exit @0".
        if (c) s += " " + c->gameObject()->name;
        if (trigger) s += " @" + std::to_string(step);
        Events().push_back(s);
    }
};

// Walks a kinematic body along +x by MovePosition in every fixed step.
class Walker : public Component {
    ENGINE_COMPONENT(Walker, Component)
    float speed = 10;
    void FixedUpdate() override {
        // Counted before the move, so contacts caused by the first fixed step carry "@1". Two
        // walkers in one scene would count each step twice.
        ++Listener::step;
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + glm::vec3(speed * Time::fixedDeltaTime, 0, 0));
    }
};

class PhysicsComponents : public dttest::DtTest {
protected:
    void SetUp() override {
        RegisterPhysicsComponents();
        RegisterCameraComponents();
        Events().clear();
        Listener::step = 0;
        // The pointer and camera tests rely on this size: its centre is (960, 540).
        Screen::SetResolution(1920, 1080);
    }
    // The time scale is global and one test sets it to 0, which would leave later tests without
    // running time.
    void TearDown() override { Time::timeScale = 1; }

    static GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        // The size is a plain field written after the component was added, so it reaches the
        // physics scene at the next sync or step.
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
};

}  // namespace

TEST_F(PhysicsComponents, RaycastReportsTheNearestHitWithItsColliderAnOccluderAndAMask) {
    GameObject* npc = GameObject::Create("Npc");
    npc->transform()->SetPosition({0, 0, 10});
    npc->SetLayer(9);
    auto* body = npc->AddComponent<CapsuleCollider>();
    // Centre 0.9 and height 1.8 make the capsule reach from y = 0 to y = 1.8.
    body->center = {0, 0.9f, 0};
    body->height = 1.8f;
    body->radius = 0.3f;
    GameObject* head = GameObject::Create("Head", npc->transform());
    // In world space the head is at (0, 1.7, 9.5). With its radius of 0.2, a ray along z at that
    // height meets it at 9.3, which is the distance checked below.
    head->transform()->SetLocalPosition({0, 1.7f, -0.5f});
    head->SetLayer(9);
    head->AddComponent<SphereCollider>()->radius = 0.2f;
    world.Step(0.02f);

    Ray shot({0, 1.7f, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(shot, hit, 100));
    EXPECT_EQ(hit.collider->gameObject()->name, "Head");
    EXPECT_EQ(hit.transform.Get(), head->transform());
    EXPECT_NEAR(hit.distance, 9.3f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(shot, hit, 9.0f));

    GameObject* wall = Box("Wall", {0, 1.5f, 5}, {4, 3, 0.2f}, 8);
    // The wall was made after the last step, so without a sync the ray would not see it.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(shot, hit, 100));
    EXPECT_EQ(hit.collider->gameObject()->name, "Wall");
    // The mask holds every layer except 8, the wall's, so the ray passes through to the head.
    ASSERT_TRUE(Physics::Raycast(shot, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider->gameObject()->name, "Head");
    // Nothing in the scene is on layer 3, so the same ray hits nothing.
    EXPECT_FALSE(Physics::Raycast(shot, hit, 100, 1 << 3));

    auto all = Physics::RaycastAll(shot, 100);
    ASSERT_EQ(all.size(), 3u);  // the shot also grazes the top of the body's capsule
    // Nearest first: the wall's face is at 4.9, the head at 9.3. The body comes last at about
    // 9.78, where the ray crosses the capsule's round top 0.2 above that cap's centre at y = 1.5.
    EXPECT_EQ(all[0].collider->gameObject()->name, "Wall");
    EXPECT_EQ(all[1].collider->gameObject()->name, "Head");
    EXPECT_EQ(all[2].collider->gameObject()->name, "Npc");

    // A disabled collider leaves the scene; a moved one is seen from the next frame on.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    // Lifts the head well above the ray at y = 1.7; with the wall disabled too, the body is the
    // first thing left to hit.
    head->transform()->SetLocalPosition({0, 3, -0.5f});
    world.Step(0.02f);
    ASSERT_TRUE(Physics::Raycast(shot, hit, 100));
    EXPECT_EQ(hit.collider->gameObject()->name, "Npc");

    auto near = Physics::OverlapSphere({0, 1, 10}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], body);
}

TEST_F(PhysicsComponents, TriggerEnterStayExitOnAScriptedPathReachBothSides) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<Listener>();

    GameObject* car = GameObject::Create("Car");
    // Contact needs |x| <= 1.5, the box's half size of 1 plus the sphere's radius of 0.5. After
    // step 4 the car is at -1.6 and after step 5 at -1.4; after step 19 it is at 1.4 and after
    // step 20 at 1.6.
    car->transform()->SetPosition({-2.4f, 0, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* bumper = GameObject::Create("Bumper", car->transform());
    // The child has a collider but no body of its own, so it belongs to the body on the car.
    bumper->AddComponent<SphereCollider>()->radius = 0.5f;
    car->AddComponent<Listener>();
    car->AddComponent<Walker>();

    // 0.2 units a step: the sphere touches the box (|x| <= 1.5) from step 5 to step 19.
    for (int i = 0; i < 30; ++i) world.Step(0.02f);
    EXPECT_NEAR(car->transform()->position().x, -2.4f + 30 * 0.2f, 1e-3f);

    std::vector<std::string> zoneEvents, carEvents;
    // rfind with position 0 tests for a prefix. The two sides are split because the order in which
    // they hear of the same contact is not under test.
    for (auto& e : Events()) (e.rfind("Zone", 0) == 0 ? zoneEvents : carEvents).push_back(e);
    ASSERT_GE(zoneEvents.size(), 3u);
    EXPECT_EQ(zoneEvents.front(), "Zone enter Bumper @5");
    EXPECT_EQ(zoneEvents[1], "Zone stay Bumper @6");
    EXPECT_EQ(zoneEvents.back(), "Zone exit Bumper @20");
    // One enter at step 5, a stay for each of steps 6 to 19, which makes 14, and one exit at step
    // 20.
    EXPECT_EQ(zoneEvents.size(), 1u + 14u + 1u);
    // The body's object hears its child collider's contacts.
    ASSERT_EQ(carEvents.size(), zoneEvents.size());
    EXPECT_EQ(carEvents.front(), "Car enter Zone @5");
    EXPECT_EQ(carEvents.back(), "Car exit Zone @20");
}

TEST_F(PhysicsComponents, ColliderPressedThroughTheMainCameraWorksAtTimeScaleZero) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject* other = GameObject::Create("Other Camera");
    // A higher depth must not make this the main camera: the tag decides.
    other->AddComponent<Camera>()->depth = 5;
    ASSERT_EQ(Camera::main(), cam->GetComponent<Camera>());

    GameObject* icon = Box("Arrow", {0, 0, 10}, {1, 1, 1});
    icon->AddComponent<Listener>();
    Time::timeScale = 0;
    // Brings the new collider into the scene before the first press, even though no scaled time
    // passes.
    world.Step(0.02f);

    glm::vec2 centre(960, 540);
    Input::PointerDown(centre);
    world.Step(0.02f);
    Input::PointerUp(centre);
    world.Step(0.02f);
    // The order matters: up comes before click, and the click needs the release to be over the
    // collider that was pressed.
    EXPECT_EQ(Events(), std::vector<std::string>({"Arrow down", "Arrow up", "Arrow click"}));

    // Released away from the collider: up, but no click.
    Events().clear();
    Input::PointerDown(centre);
    world.Step(0.02f);
    Input::PointerUp({10, 10});
    world.Step(0.02f);
    EXPECT_EQ(Events(), std::vector<std::string>({"Arrow down", "Arrow up"}));

    // Without a main camera nothing is pressed.
    Events().clear();
    cam->GetComponent<Camera>()->SetEnabled(false);
    // The other camera is still enabled but lacks the tag, so it does not step in.
    EXPECT_EQ(Camera::main(), nullptr);
    Input::PointerDown(centre);
    world.Step(0.02f);
    Input::PointerUp(centre);
    world.Step(0.02f);
    EXPECT_TRUE(Events().empty());
}

TEST_F(PhysicsComponents, CameraProjectsFromItsTransform) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    go->transform()->SetPosition({0, 2, -10});
    // The camera stands at z = -10 looking along +z, so this point is straight ahead, 10 units
    // away: it lands at the screen's centre, with the distance in z.
    glm::vec3 s = cam->WorldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(s.x, 960, 1e-2f);
    EXPECT_NEAR(s.y, 540, 1e-2f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    EXPECT_LT(cam->WorldToViewportPoint({0, 2, -20}).z, 0);  // behind
    glm::vec3 back = cam->ViewportToWorldPoint({0.5f, 0.5f, 4});
    // Depth 4 in front of a camera at z = -10 gives z = -6.
    EXPECT_NEAR(back.z, -6, 1e-4f);
    Ray r = cam->ScreenPointToRay({960, 540, 0});
    EXPECT_NEAR(r.direction.z, 1, 1e-5f);
    // 480 of 1920 pixels is 0.25 of the width.
    EXPECT_NEAR(cam->ScreenToViewportPoint({480, 270, 0}).x, 0.25f, 1e-6f);
}

TEST_F(PhysicsComponents, DynamicBodyFallsAndTakesVelocityChanges) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 10, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) world.Step(0.02f);  // one second
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // The ideal fall is 9.81 / 2, about 4.9 units, while adding the velocity before the move gives
    // about 5.0. The bounds of 4.8 and 5.2 allow for either.
    EXPECT_LT(ball->transform()->position().y, 5.2f);
    EXPECT_GT(ball->transform()->position().y, 4.8f);

    rb->useGravity = false;
    // Drops the speed gained in the fall, so that what follows comes from the force alone.
    rb->SetVelocity({0, 0, 0});
    // VelocityChange sets the speed change directly, whatever the mass: 3 units a second for 50
    // steps of 0.02 s moves the ball 3 units.
    rb->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    float x0 = ball->transform()->position().x;
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_NEAR(ball->transform()->position().x - x0, 3.0f, 1e-3f);
}

TEST_F(PhysicsComponents, DestroyedVisitorStillLeavesTheTriggerWithANullCollider) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->AddComponent<Listener>();
    GameObject* npc = GameObject::Create("Npc");
    npc->AddComponent<Rigidbody>()->isKinematic = true;
    npc->AddComponent<SphereCollider>();
    world.Step(0.02f);
    ASSERT_EQ(Events(), std::vector<std::string>({"Zone enter Npc @0"}));
    Destroy(npc);
    world.Step(0.02f);  // still there during this frame's step: it stays
    world.Step(0.02f);
    world.Step(0.02f);
    // Exactly one stay and one exit: the extra steps above would reveal a repeated exit or a
    // visitor that never leaves.
    EXPECT_EQ(Events(), std::vector<std::string>({"Zone enter Npc @0", "Zone stay Npc @0", "Zone exit @0"}));
}

// A collider two levels down follows every way a pose up its chain can be set, from the next
// sync on: setters, a content field written through its address, a new parent, a turn above, an
// animated bone. Syncs that find nothing set keep it where it is.
TEST_F(PhysicsComponents, CollidersFollowEveryWayAPoseUpTheirChainIsSet) {
    RegisterAnimatorComponents();
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", root->transform());
    GameObject* tip = GameObject::Create("Tip", mid->transform());
    tip->AddComponent<SphereCollider>()->radius = 0.25f;
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({0, 0, 50});
    // Whether the tip's sphere is where p is.
    auto tipAt = [tip](const glm::vec3& p) {
        // The probe of 0.05 and the sphere of 0.25 touch within 0.3 of p. Positions tested one
        // after the other are at least 1 apart, so the old place and the new one cannot both
        // match.
        for (Collider* c : Physics::OverlapSphere(p, 0.05f))
            if (c->gameObject() == tip) return true;
        return false;
    };
    world.Step(0.02f);
    ASSERT_TRUE(tipAt({0, 0, 0}));

    const FieldInfo* localPosition = Transform::StaticType().FindField("localPosition");
    ASSERT_NE(localPosition, nullptr);
    struct Way {
        const char* name;
        std::function<void()> set;
        glm::vec3 at;
    };
    // The cases build on each other and must stay in this order. Root at x = 2 with Mid at local z
    // = 1 gives (2, 0, 1), and local z = 3 gives (2, 0, 3). Under the parent at z = 50, with the
    // local pose kept, that is (0, 0, 53). Turning the parent 90 degrees about y swings the local
    // +z offset to +x, giving (3, 0, 50).
    const Way ways[] = {
        {"a root setter",
         [&] {
             root->transform()->SetPosition({2, 0, 0});
         },
         {2, 0, 0}},
        {"a local setter",
         [&] {
             mid->transform()->SetLocalPosition({0, 0, 1});
         },
         {2, 0, 1}},
        {"a field by address",
         [&] {
             *static_cast<glm::vec3*>(localPosition->address(mid->transform())) = {0, 0, 3};
         },
         {2, 0, 3}},
        {"a new parent", [&] { mid->transform()->SetParent(other->transform(), false); }, {0, 0, 53}},
        {"a turn above",
         [&] {
             other->transform()->Rotate({0, 90, 0});
         },
         {3, 0, 50}},
    };
    glm::vec3 was{0, 0, 0};
    for (const Way& way : ways) {
        way.set();
        Physics::SyncTransforms();
        EXPECT_TRUE(tipAt(way.at)) << way.name;
        // The old place must be empty as well, or a second copy left behind in the scene would go
        // unnoticed.
        EXPECT_FALSE(tipAt(was)) << way.name;
        Physics::SyncTransforms();  // nothing set since: still there
        EXPECT_TRUE(tipAt(way.at)) << way.name;
        was = way.at;
    }

    // An animator lifts the middle bone; the sphere is there in the frame after.
    json clip = {{"length", 1},
                 {"loop", true},
                 {"curves",
                  {{{"path", "Mid"},
                    {"property", "localPosition"},
                    {"y", {{"keys", {{{"time", 0}, {"value", 4}}}}}}}}}};
    // By now Mid hangs under this object, so the animator goes here and the clip's path "Mid"
    // starts from it. The single key holds the bone's local y at 4.
    other->AddComponent<Animator>()->SetController(
        AnimatorController::FromJson({{"states", {{{"name", "Lift"}, {"clip", clip}}}}}));
    world.Step(0.02f);
    world.Step(0.02f);
    // Taken from the transform, since the check is that the collider agrees with it, whatever the
    // animator does with x and z.
    const glm::vec3 lifted = tip->transform()->position();
    EXPECT_NEAR(lifted.y, 4.0f, 1e-4f);
    EXPECT_TRUE(tipAt(lifted));
    EXPECT_FALSE(tipAt({3, 0, 50}));
}

// A sync with no pose set anywhere since the last one skips the poses, and still pushes a shape,
// trigger, layer, name or tag change.
TEST_F(PhysicsComponents, SyncWithNoPoseSetStillPushesShapeAndFlags) {
    GameObject* go = Box("Crate", {0, 0, 5}, {1, 1, 1}, 3);
    auto* box = go->GetComponent<BoxCollider>();
    Physics::SyncTransforms();
    // Reads the physics scene's own record of the collider, not the component, so it shows what
    // the sync really pushed. It is looked up afresh on each call.
    auto synced = [&] { return physics::PhysicsScene::Current()->world.GetCollider(box->colliderId()); };
    struct Way {
        const char* name;
        std::function<void()> set;
        std::function<bool(const physics::ColliderDesc&)> pushed;
    };
    const Way ways[] = {
        {"a size",
         [&] {
             box->size = {4, 4, 4};
         },
         [](const physics::ColliderDesc& d) { return d.shape.size == glm::vec3(4, 4, 4); }},
        {"a trigger", [&] { box->isTrigger = true; },
         [](const physics::ColliderDesc& d) { return d.isTrigger; }},
        {"a layer", [&] { go->SetLayer(7); }, [](const physics::ColliderDesc& d) { return d.layer == 7; }},
        {"a name", [&] { go->name = "Barrel"; },
         [](const physics::ColliderDesc& d) { return d.name == "Barrel"; }},
        {"a tag", [&] { go->tag = "Finish"; },
         [](const physics::ColliderDesc& d) { return d.tag == "Finish"; }},
    };
    for (const Way& way : ways) {
        // Settles any pose still waiting, so that the sync after the change has no pose to carry
        // over.
        Physics::SyncTransforms();
        const uint64_t stamps = Transform::LastPoseStamp();
        way.set();
        Physics::SyncTransforms();
        // An unchanged stamp proves that neither the change nor the sync set a pose, so the push
        // did not come along with one.
        EXPECT_EQ(Transform::LastPoseStamp(), stamps) << way.name;  // the poses were skipped
        ASSERT_NE(synced(), nullptr);
        EXPECT_TRUE(way.pushed(*synced())) << way.name;
    }
    // The box grown to 4 is hit off its old extent; a move after skipped syncs is seen.
    RaycastHit hit;
    // The ray at x = 1.5 misses the old half width of 0.5 and meets the new one of 2. The cases
    // above also left the box a trigger on layer 7, hence the mask and the Collide option.
    EXPECT_TRUE(
        Physics::Raycast(Ray({1.5f, 0, 0}, {0, 0, 1}), hit, 100, 1 << 7, QueryTriggerInteraction::Collide));
    go->transform()->SetPosition({0, 0, 20});
    Physics::SyncTransforms();
    ASSERT_TRUE(
        Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, 1 << 7, QueryTriggerInteraction::Collide));
    // The centre is at z = 20 and the half size is 2, so the near face is at 18.
    EXPECT_NEAR(hit.distance, 18.f, 1e-3f);
}
