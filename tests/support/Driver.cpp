/*
 * Plays a test's part against an engine world: it loads scenes, steps frames of mDelta seconds,
 * looks objects up by path and sends touches into the 3D scene. Each gesture changes the touch
 * state through Input and then steps, so at least one frame runs between finger down and finger
 * up, and one more after the release. TapCollider casts its own ray first and sends no touch
 * unless the target is the first thing hit. UI gestures go to mUi, which calls back into Step
 * here, so both halves share one world and one delta.
 */
#include "tests/support/Driver.h"

#include "platform/engine/EngineComponents.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dttest {

// The callback holds this driver's address, so UI frames follow later SetDelta calls. A copy of
// the driver would carry a callback that still steps the original.
Driver::Driver(engine::World& world) : mWorld(world), mUi([this] { Step(); }) {
    engine::RegisterEngineComponents();
}

bool Driver::LoadScene(const std::string& name, engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneNow(name, mode) != nullptr;
}

engine::Scene* Driver::LoadSceneText(const std::string& text, const std::string& name,
                                     engine::LoadSceneMode mode) {
    return engine::SceneManager::LoadSceneFromText(name, text, mode, name);
}

void Driver::Step(int frames) {
    for (int i = 0; i < frames; ++i) mWorld.Step(mDelta);
}

// Loaded scenes are searched before the persistent one, and the first match wins. A root with the
// right name but no such child does not end the search, so several roots may share a name.
engine::GameObject* Driver::Find(std::string_view path) const {
    size_t slash = path.find('/');
    // Without a slash the count is npos, so the whole path becomes the root name.
    std::string_view rootName = path.substr(0, slash);
    std::vector<engine::Scene*> scenes = mWorld.LoadedScenes();
    scenes.push_back(mWorld.PersistentScene());
    for (engine::Scene* s : scenes) {
        for (engine::GameObject* root : s->GetRootGameObjects()) {
            if (root->name != rootName) continue;
            if (slash == std::string_view::npos) return root;
            if (engine::Transform* t = root->transform()->Find(path.substr(slash + 1)))
                return t->gameObject();
        }
    }
    return nullptr;
}

TapResult Driver::TapCollider(std::string_view path) {
    engine::GameObject* go = Find(path);
    auto refuse = [&](TapResult r, const char* why) {
        engine::Log::Warning(std::string("Driver: no tap on ") + std::string(path) + ": " + why);
        return r;
    };
    if (!go) return refuse(TapResult::NotFound, "no such object");
    auto* collider = go->GetComponent<engine::Collider>();
    if (!collider) return refuse(TapResult::NotFound, "no collider");
    if (!collider->isActiveAndEnabled()) return refuse(TapResult::Inactive, "inactive");
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return refuse(TapResult::Blocked, "no main camera");
    // Bounds and the ray below must both see where the object is now, not where it was at the last
    // step.
    engine::Physics::SyncTransforms();
    auto box = collider->bounds();
    glm::vec3 centre = (box.min + box.max) * 0.5f;
    glm::vec3 screen = cam->WorldToScreenPoint(centre);
    if (screen.z <= cam->nearClipPlane) return refuse(TapResult::Blocked, "behind the camera");
    if (screen.x < 0 || screen.y < 0 || screen.x > cam->pixelWidth() || screen.y > cam->pixelHeight())
        return refuse(TapResult::Blocked, "outside the screen");
    engine::RaycastHit hit;
    glm::vec2 at(screen.x, screen.y);
    // A ray that hits nothing and one that hits a different collider are both refused as Blocked.
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(glm::vec3(at, 0)), hit,
                                  cam->farClipPlane - cam->nearClipPlane) ||
        hit.collider.Get() != collider)
        return refuse(TapResult::Blocked, "another collider is in front");
    engine::Input::TouchDown(0, at);
    Step();
    engine::Input::TouchUp(0, at);
    Step();
    return TapResult::Tapped;
}

bool Driver::AimCamera(std::string_view path, const glm::vec3& worldPoint) {
    engine::GameObject* go = Find(path);
    if (!go) {
        engine::Log::Warning("Driver: no camera rig " + std::string(path));
        return false;
    }
    go->transform()->LookAt(worldPoint);
    return true;
}

void Driver::HoldFinger(glm::vec2 at, int frames, int finger) {
    engine::Input::TouchDown(finger, at);
    // Zero or negative counts still hold for one frame, so the whole gesture takes max(1, frames)
    // + 1 steps.
    Step(std::max(1, frames));
    engine::Input::TouchUp(finger, at);
    Step();
}

void Driver::DragFinger(glm::vec2 from, glm::vec2 to, int steps, int finger) {
    steps = std::max(1, steps);
    engine::Input::TouchDown(finger, from);
    Step();
    for (int i = 1; i <= steps; ++i) {
        // Moves are even parts of the way: x from 100 to 500 in 5 steps visits 180, 260, 340, 420
        // and 500. With the press and release frames the drag takes steps + 2 frames.
        engine::Input::TouchMove(finger, from + (to - from) * (float(i) / float(steps)));
        Step();
    }
    engine::Input::TouchUp(finger, to);
    Step();
}

}  // namespace dttest
