/*
 * Checks how a pointer press is paired with its release over 3D colliders. Each test turns a world
 * point into a camera ray, presses with it, then usually releases with a second ray. The release
 * reports two results: the collider that was pressed, and the same collider again only if the
 * pointer is still over it. Setup places two boxes at x = -2 and x = 2, ten units ahead of the
 * camera.
 */
#include <gtest/gtest.h>

#include "platform/engine/Screen.h"
#include "platform/engine/graphics/CameraProjection.h"
#include "platform/engine/physics/PointerColliderTracker.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using namespace engine::physics;

class PointerColliderTracker_ : public dttest::DtTest {
protected:
    PhysicsWorld world;
    PointerColliderTracker tracker;
    CameraProjection cam;  // at the origin looking along +z
    ColliderId left, right;

    void SetUp() override {
        Screen::SetResolution(1000, 500);
        ColliderDesc d;
        d.shape = ColliderShape::Box({0, 0, 0}, {1, 1, 1});
        d.pose.position = {-2, 0, 10};
        d.name = "Left";
        left = world.AddCollider(d);
        d.pose.position = {2, 0, 10};
        d.name = "Right";
        right = world.AddCollider(d);
    }
    // The resolution is static state shared with other tests, so the default has to be put back.
    void TearDown() override { Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    // Projecting to the screen and back gives a ray through the given point; the parameter hides
    // the fixture's world.
    Ray At(const glm::vec3& world) { return cam.ScreenPointToRay(cam.WorldToScreenPoint(world)); }
    float Reach() const { return cam.farClipPlane - cam.nearClipPlane; }
};

TEST_F(PointerColliderTracker_, PressAndReleaseOnTheSameColliderIsAButton) {
    EXPECT_EQ(tracker.PointerDown(world, At({-2, 0, 10}), Reach()), left);
    EXPECT_EQ(tracker.Pressed(world), left);
    // Released 0.2 left of and 0.1 above the press point: the collider must match, not the exact
    // position.
    PointerColliderTracker::Release r = tracker.PointerUp(world, At({-2.2f, 0.1f, 10}), Reach());
    EXPECT_EQ(r.up, left);
    EXPECT_EQ(r.upAsButton, left);
    EXPECT_FALSE(tracker.Pressed(world));
}

TEST_F(PointerColliderTracker_, ReleaseElsewhereIsAnUpButNotAButton) {
    struct Case {
        const char* what;
        glm::vec3 releaseAt;
    };
    const Case cases[] = {{"over another collider", {2, 0, 10}}, {"over nothing", {0, 5, 10}}};
    for (const Case& c : cases) {
        ASSERT_EQ(tracker.PointerDown(world, At({-2, 0, 10}), Reach()), left) << c.what;
        PointerColliderTracker::Release r = tracker.PointerUp(world, At(c.releaseAt), Reach());
        EXPECT_EQ(r.up, left) << c.what;
        EXPECT_FALSE(r.upAsButton) << c.what;
    }
}

TEST_F(PointerColliderTracker_, NothingPressedGivesNothingOnRelease) {
    EXPECT_FALSE(tracker.PointerDown(world, At({0, 5, 10}), Reach()));
    // Released over Left, yet nothing is reported, because up follows the press and not what lies
    // under the pointer.
    PointerColliderTracker::Release r = tracker.PointerUp(world, At({-2, 0, 10}), Reach());
    EXPECT_FALSE(r.up);
    EXPECT_FALSE(r.upAsButton);
}

TEST_F(PointerColliderTracker_, ColliderRemovedWhileHeldGetsNoRelease) {
    tracker.PointerDown(world, At({-2, 0, 10}), Reach());
    // left is now a stale id, so even up comes back empty.
    world.RemoveCollider(left);
    PointerColliderTracker::Release r = tracker.PointerUp(world, At({-2, 0, 10}), Reach());
    EXPECT_FALSE(r.up);
    EXPECT_FALSE(r.upAsButton);
}

TEST_F(PointerColliderTracker_, IgnoreRaycastLayerCannotBePressed) {
    world.SetColliderLayer(left, LayerMask::kIgnoreRaycastLayer);
    EXPECT_FALSE(tracker.PointerDown(world, At({-2, 0, 10}), Reach()));
    EXPECT_EQ(tracker.PointerDown(world, At({2, 0, 10}), Reach()), right);
}
