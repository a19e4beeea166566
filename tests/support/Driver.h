// Driver: runs the game headless for tests. It builds a world from a scene name or from content
// text, steps frames at a fixed delta and time scale, and reads objects by path.
//   dttest::Driver d(world);           // inside a DtTest
//   d.LoadScene("StartUp");
//   d.Step(10);
//   auto* hud = d.Get<HudScreen>("Canvas/Hud");
// The world half reads like a player's actions on the 3D scene:
//   d.AimCamera("CameraRig", {0, 1, 12});             // the rig turns to look at the point
//   EXPECT_EQ(d.TapCollider("Npc/Arrow"), dttest::TapResult::Tapped);  // OnMouse messages
//   d.HoldFinger({400, 300}, 30);  d.DragFinger({100, 300}, {500, 300});
// The UI half (taps and drags through the event system's hit test, reads of texts, images and
// active states) is ui(), stepping this driver's frames:
//   EXPECT_EQ(d.Tap("Canvas/Menu/Play"), dttest::TapResult::Tapped);
//   EXPECT_EQ(d.ui().TextOf("Canvas/Hud/Coins"), "120");
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "tests/support/UiDriver.h"

namespace dttest {

class Driver {
public:
    explicit Driver(engine::World& world);

    // Single load of a content scene; false when it is missing.
    bool LoadScene(const std::string& name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    // Builds a scene from JSON text (the content format) as a single or additive load.
    engine::Scene* LoadSceneText(const std::string& text, const std::string& name = "Test",
                                 engine::LoadSceneMode mode = engine::LoadSceneMode::Single);

    // Steps frames of `delta` unscaled seconds each at the current time scale.
    void Step(int frames = 1);
    // Steps until the condition holds or maxFrames pass; true when it held.
    template <class Pred>
    bool StepUntil(Pred pred, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    void SetDelta(float seconds) { mDelta = seconds; }
    float Delta() const { return mDelta; }
    void SetTimeScale(float scale) { engine::Time::timeScale = scale; }

    // An object by path from a root ("Canvas/Panel/Text") in any loaded or persistent scene,
    // inactive objects included; null when absent.
    engine::GameObject* Find(std::string_view path) const;
    template <class T>
    T* Get(std::string_view path) const {
        engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    engine::World& world() { return mWorld; }

    // A finger's tap on a 3D collider of the object, through the main camera (down, a frame, up, a
    // frame) at its bounds' centre: refused, with a log line, when the object or collider is missing or
    // inactive, there is no main camera, the point is behind it or off screen, or another collider is in
    // front.
    TapResult TapCollider(std::string_view path);
    // Turns the object (a camera or the rig holding it) to look at a world point.
    bool AimCamera(std::string_view path, const glm::vec3& worldPoint);
    // Finger down at a pixel, held for `frames` frames, then lifted (one more frame).
    void HoldFinger(glm::vec2 at, int frames, int finger = 0);
    // Finger down at `from`, moved to `to` over `steps` frames, lifted there.
    void DragFinger(glm::vec2 from, glm::vec2 to, int steps = 5, int finger = 0);

    UiDriver& ui() { return mUi; }
    TapResult Tap(std::string_view path) { return mUi.Tap(path); }

private:
    engine::World& mWorld;
    float mDelta = 1.f / 60.f;
    UiDriver mUi;
};

}  // namespace dttest
