/*
 * Finds UI elements by path, works out the pixel at their centre and plays presses, moves and
 * releases there through Input, stepping a frame after each change. Tap asks CheckTap first and
 * sends input only if the answer is Tapped, while Drag makes fewer checks. The reading methods go
 * through the same Find and send no input. Lookups use World::Current(), so the step callback has
 * to advance that same world.
 */
#include "tests/support/UiDriver.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRaycaster.h"

namespace dttest {

using namespace engine;
using namespace engine::ui;

const char* ToString(TapResult r) {
    switch (r) {
        case TapResult::Tapped:
            return "tapped";
        case TapResult::NotFound:
            return "not found";
        case TapResult::Inactive:
            return "inactive";
        case TapResult::NotInteractable:
            return "not interactable";
        case TapResult::Blocked:
            return "blocked";
        case TapResult::NoEventSystem:
            return "no enabled event system";
    }
    return "?";
}

// An empty callback is replaced by one that looks up the current world at each step, so it keeps
// working when the current world changes. Input and the event system are installed here, before a
// gesture can need them.
UiDriver::UiDriver(std::function<void()> stepFrame) : mStep(std::move(stepFrame)) {
    if (!mStep) mStep = [] { World::Current().Step(1.f / 60.f); };
    Input::Install();
    EventSystem::Install();
}

void UiDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) mStep();
}

GameObject* UiDriver::Find(std::string_view path) {
    std::string_view first = path.substr(0, path.find('/'));
    // For "Canvas/Hud/Coins" first is "Canvas" and rest is "Hud/Coins". With no slash, or with
    // only a trailing one, rest is empty and the root itself is returned.
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    World& w = World::Current();
    std::vector<Scene*> scenes = w.LoadedScenes();
    scenes.push_back(w.PersistentScene());
    for (Scene* s : scenes) {
        if (!s) continue;
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->name != first) continue;
            if (rest.empty()) return root;
            if (Transform* t = root->transform()->Find(rest)) return t->gameObject();
        }
    }
    return nullptr;
}

// Gives the point that both CheckTap and the gestures use, so what was checked is what gets
// pressed. An element without a RectTransform gives (0, 0).
glm::vec2 UiDriver::ScreenCenter(const GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    if (!rt) return {0, 0};
    // Layout must be brought up to date before the corners are read, or an element changed since
    // the last frame would be measured at its old place.
    Canvas::ForceUpdateCanvases();
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, so their average is the middle even when the
    // rectangle is rotated.
    glm::vec3 mid = (c[0] + c[2]) * 0.5f;
    Canvas* canvas = go->GetComponentInParent<Canvas>(true);
    // Only a world-space canvas needs a camera to turn its position into pixels; for other modes,
    // or with no canvas, the conversion gets a null camera.
    const CameraProjection* cam = canvas && canvas->rootCanvas()->renderMode == RenderMode::WorldSpace
                                      ? canvas->eventCamera()
                                      : nullptr;
    return RectTransformUtility::WorldToScreenPoint(cam, mid);
}

namespace {
// A hit often lands on a child, such as the label inside a button, so the hit object's parents are
// climbed until the element is met or the root is passed.
bool IsSelfOrBelow(const GameObject* hit, const GameObject* element) {
    for (const GameObject* g = hit; g; g = g->parentObject())
        if (g == element) return true;
    return false;
}
}  // namespace

// The checks run from the most basic to the most specific and the first failure is reported, so an
// inactive element that is also covered comes back as Inactive. When why is given it is written on
// every path, and is left empty on Tapped.
TapResult UiDriver::CheckTap(std::string_view path, std::string* why) const {
    auto say = [&](TapResult r, std::string text) {
        if (why) *why = text;
        return r;
    };
    GameObject* go = Find(path);
    if (!go) return say(TapResult::NotFound, fmt::format("no object at '{}'", path));
    if (!go->activeInHierarchy()) return say(TapResult::Inactive, fmt::format("'{}' is inactive", path));
    EventSystem* es = EventSystem::current();
    if (!es) return say(TapResult::NoEventSystem, "no enabled event system");
    if (!CanvasGroup::AllowsInteraction(go))
        return say(TapResult::NotInteractable,
                   fmt::format("'{}' is under a non-interactable canvas group", path));
    if (auto* s = go->GetComponent<Selectable>(); s && !s->IsInteractable())
        return say(TapResult::NotInteractable, fmt::format("'{}' is not interactable", path));
    // This is a hit test at the centre only: an element with a covered centre is Blocked even if
    // its edges are free.
    RaycastResult hit = UiRaycaster::Raycast(ScreenCenter(go));
    if (!hit.isValid())
        return say(TapResult::Blocked, fmt::format("nothing takes a hit at the centre of '{}'", path));
    if (!IsSelfOrBelow(hit.gameObject.Get(), go))
        return say(TapResult::Blocked, fmt::format("'{}' is covered by '{}'", path, hit.gameObject->name));
    return say(TapResult::Tapped, "");
}

TapResult UiDriver::Tap(std::string_view path) {
    std::string why;
    TapResult r = CheckTap(path, &why);
    if (r != TapResult::Tapped) {
        DT_LOG_WARNING("UiDriver: tap refused: {}", why);
        return r;
    }
    // The point is taken once, before the press, so the release lands on the same pixel even if
    // the element moves or disappears during the frame between.
    glm::vec2 p = ScreenCenter(Find(path));
    Input::PointerDown(p);
    Step();
    Input::PointerUp(p);
    Step();
    return r;
}

// Interactability and covering are not checked here, so Tapped means only that the drag was
// played, not that the element received it.
TapResult UiDriver::Drag(std::string_view path, glm::vec2 delta, int steps) {
    GameObject* go = Find(path);
    if (!go) return TapResult::NotFound;
    if (!go->activeInHierarchy()) return TapResult::Inactive;
    if (!EventSystem::current()) return TapResult::NoEventSystem;
    glm::vec2 from = ScreenCenter(go);
    DragScreen(from, from + delta, steps);
    return TapResult::Tapped;
}

// The press and the release each get a frame of their own, so a drag takes steps + 2 frames, with
// steps raised to at least 1.
void UiDriver::DragScreen(glm::vec2 from, glm::vec2 to, int steps) {
    if (steps < 1) steps = 1;
    Input::PointerDown(from);
    Step();
    for (int i = 1; i <= steps; ++i) {
        Input::PointerMove(from + (to - from) * (float(i) / float(steps)));
        Step();
    }
    Input::PointerUp(to);
    Step();
}

std::string UiDriver::TextOf(std::string_view path) const {
    GameObject* go = Find(path);
    Text* t = go ? go->GetComponent<Text>() : nullptr;
    if (!t) {
        DT_LOG_WARNING("UiDriver: no text at '{}'", path);
        return {};
    }
    return t->plainText();
}

std::string UiDriver::SpriteOf(std::string_view path) const {
    GameObject* go = Find(path);
    Image* i = go ? go->GetComponent<Image>() : nullptr;
    if (!i) {
        DT_LOG_WARNING("UiDriver: no image at '{}'", path);
        return {};
    }
    return i->sprite.name;
}

// The result 0 stands both for an unfilled image and for a path with no image.
float UiDriver::FillAmountOf(std::string_view path) const {
    GameObject* go = Find(path);
    Image* i = go ? go->GetComponent<Image>() : nullptr;
    return i ? i->fillAmount() : 0.f;
}

bool UiDriver::IsActive(std::string_view path) const {
    GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

// A Selectable gives its own answer; an element without one is judged by the canvas groups above
// it.
bool UiDriver::IsInteractable(std::string_view path) const {
    GameObject* go = Find(path);
    if (!go) return false;
    auto* s = go->GetComponent<Selectable>();
    return s ? s->IsInteractable() : CanvasGroup::AllowsInteraction(go);
}

}  // namespace dttest
