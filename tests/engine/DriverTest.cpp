/*
 * Sends taps, holds and drags at the screen and checks which messages reach the component on the
 * collider under the finger. The fixture hangs the main camera on a rig, so turning the rig aims
 * the camera. After placing colliders, the tests step the driver once before touching them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Screen.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

class Pressable : public Component {
    ENGINE_COMPONENT(Pressable, Component)
    static void Reflect(TypeBuilder<Pressable>& t) {
        t.Message("OnMouseDown", &Pressable::Down);
        t.Message("OnMouseDrag", &Pressable::Drag);
        t.Message("OnMouseUpAsButton", &Pressable::Click);
    }
    void Down() { calls.push_back("down"); }
    void Drag() {
        // Runs of drag messages are stored once, so the expected lists do not depend on the number
        // of frames held.
        if (calls.empty() || calls.back() != "drag") calls.push_back("drag");
    }
    void Click() { calls.push_back("click"); }
    std::vector<std::string> calls;
};

class DriverWorld : public dttest::DtTest {
protected:
    void SetUp() override {
        // The component types are registered before the first AddComponent call.
        RegisterPhysicsComponents();
        RegisterCameraComponents();
        ComponentRegistry::Register<Pressable>();
        Screen::SetResolution(800, 600);
        rig = GameObject::Create("CameraRig");
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform()->SetParent(rig->transform(), false);
    }
    GameObject* Target(const std::string& name, glm::vec3 at) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        g->AddComponent<BoxCollider>();
        return g;
    }
    dttest::Driver driver{world};
    GameObject* rig = nullptr;
};

}  // namespace

TEST_F(DriverWorld, TapsAColliderTheCameraIsAimedAt) {
    auto* arrow = Target("Arrow", {10, 1, 4})->AddComponent<Pressable>();
    driver.Step();
    // Not in view until the rig turns to it.
    EXPECT_EQ(driver.TapCollider("Arrow"), dttest::TapResult::Blocked);
    ASSERT_TRUE(driver.AimCamera("CameraRig", {10, 1, 4}));
    EXPECT_EQ(driver.TapCollider("Arrow"), dttest::TapResult::Tapped);
    // One tap gives both press and click, with no drag between them.
    EXPECT_EQ(arrow->calls, (std::vector<std::string>{"down", "click"}));

    // Covered by a nearer collider: refused, nothing sent.
    Target("Crate", {5, 0.5f, 2});
    // The crate stands halfway between the origin, where the rig is, and the arrow, so it lies on
    // the camera's line of sight.
    driver.Step();
    EXPECT_EQ(driver.TapCollider("Arrow"), dttest::TapResult::Blocked);
    EXPECT_TRUE(logs().ContainsSubstring("another collider is in front"));
    EXPECT_EQ(arrow->calls.size(), 2u);
    EXPECT_EQ(driver.TapCollider("Nothing"), dttest::TapResult::NotFound);
}

TEST_F(DriverWorld, HeldAndDraggedFingersReachThePressedCollider) {
    auto* pad = Target("Pad", {0, 0, 10})->AddComponent<Pressable>();
    driver.Step();
    // The middle of the 800 by 600 screen, with the pad straight ahead of the unturned camera.
    glm::vec2 centre(400, 300);
    // The hold includes the release, which is why a click ends the list.
    driver.HoldFinger(centre, 10);
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"down", "drag", "click"}));
    driver.Step();
    EXPECT_EQ(Input::touchCount(), 0);  // the lifted finger is gone the frame after
    pad->calls.clear();
    driver.DragFinger(centre, {700, 300}, 6);
    // Released away from the pad: no click.
    EXPECT_EQ(pad->calls, (std::vector<std::string>{"down", "drag"}));
}
