// Shared set-up of the UI tests: an 800x600 screen, an overlay canvas, an event system, input
// installed and a UI driver; plus small components that record what reaches them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Screen.h"
#include "platform/engine/ServicePump.h"
#include "platform/engine/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RaycastFilter.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiMaterial.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

namespace uitest {

// Receives UI calls through its registered messages.
class UiProbe : public engine::Component {
    ENGINE_COMPONENT(UiProbe, engine::Component)
    static void Reflect(engine::TypeBuilder<UiProbe>& t) {
        // The five registered names cover a call with no argument and one each with an int, a
        // float, a string and an object. The recorded text tells a test which form arrived.
        t.Message("Clicked", &UiProbe::Clicked);
        t.Message("TakeInt", &UiProbe::TakeInt);
        t.Message("TakeFloat", &UiProbe::TakeFloat);
        t.Message("TakeString", &UiProbe::TakeString);
        t.Message("TakeObject", &UiProbe::TakeObject);
    }
    // Entries are appended in order of arrival and never cleared here, so a test can compare the
    // whole list or check that a repeated call shows up twice.
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("Clicked"); }
    void TakeInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 1.5f is recorded as "float 1.500000".
    void TakeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
    void TakeString(const std::string& v) { calls.push_back("string " + v); }
    void TakeObject(engine::GameObject* go) {
        // A null object is recorded as "object none" instead of being dereferenced.
        calls.push_back("object " + (go ? go->name : std::string("none")));
    }
};

// A raycast filter whose answer the test sets.
class FixedFilter : public engine::Component, public engine::ui::ICanvasRaycastFilter {
    ENGINE_COMPONENT(FixedFilter, engine::Component)
    bool accept = true;
    // Point and camera are ignored, so one value of accept decides for the whole element until the
    // test changes it.
    bool IsRaycastLocationValid(glm::vec2, const engine::CameraProjection*) override { return accept; }
};

// A filter as the game writes one: valid where its object's polygon contains the screen point.
class PolygonFilter : public engine::Component, public engine::ui::ICanvasRaycastFilter {
    ENGINE_COMPONENT(PolygonFilter, engine::Component)
    bool IsRaycastLocationValid(glm::vec2 sp, const engine::CameraProjection*) override {
        // The polygon is looked up on each call, so one that is added after the filter still
        // counts. With no polygon on the object every point is valid.
        auto* poly = GetComponent<engine::ui::PolygonCollider2D>();
        return !poly || poly->OverlapPoint(sp);
    }
};

// Records pointer and drag events.
class PointerProbe : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IPointerClickHandler,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
    ENGINE_COMPONENT(PointerProbe, engine::Component)
    std::vector<std::string> events;
    // Delta of the latest OnDrag. It stays zero until a drag arrives, and the other handlers leave
    // it alone.
    glm::vec2 lastDelta{0, 0};
    void OnPointerDown(engine::ui::PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(engine::ui::PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(engine::ui::PointerEventData&) override { events.push_back("click"); }
    void OnBeginDrag(engine::ui::PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(engine::ui::PointerEventData& e) override {
        events.push_back("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(engine::ui::PointerEventData&) override { events.push_back("end"); }
};

// Fixture for tests that need a live canvas. GoogleTest builds a new instance for each test, so
// the members start fresh, while state reached through static calls has to be reset by SetUp and
// TearDown.
class UiTest : public dttest::DtTest {
public:
    void SetUp() override {
        // Input, resolution and UI materials are reached through static calls and can outlast a
        // test, so they are put into a known state before the driver and canvas exist.
        engine::Input::Reset();
        engine::Screen::SetResolution(800, 600);
        engine::ui::UiMaterial::ResetAll();
        driver = std::make_unique<dttest::UiDriver>();
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
        eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    void TearDown() override {
        // Undoes the static side of the set-up, so that a later test outside this fixture finds no
        // UI event system, no "input" service and the default resolution.
        engine::ui::EventSystem::Uninstall();
        engine::ServicePump::Unregister("input");
        engine::Input::Reset();
        engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    // A child rectangle anchored at its parent's centre.
    engine::ui::RectTransform* Element(const std::string& name, engine::Transform* parent, glm::vec2 pos,
                                       glm::vec2 size) {
        // A null parent puts the element directly under the canvas. With pos {100, 50} and size
        // {200, 100} it then covers x 400..600 and y 300..400 on the 800x600 screen.
        auto* go = engine::GameObject::Create(name, parent ? parent : canvasObject->transform());
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    engine::ui::Image* ImageElement(const std::string& name, engine::Transform* parent, glm::vec2 pos,
                                    glm::vec2 size) {
        return Element(name, parent, pos, size)->gameObject()->AddComponent<engine::ui::Image>();
    }

    // A press and release at a screen point through injected input.
    void TapAt(glm::vec2 p) {
        engine::Input::PointerDown(p);
        // A step runs between press and release, so the two are handled in separate steps, and
        // both use the same point, so the pointer does not travel between them.
        driver->Step();
        engine::Input::PointerUp(p);
        driver->Step();
    }

    // Destroyed with the fixture object, which happens after TearDown has run.
    std::unique_ptr<dttest::UiDriver> driver;
    // Plain pointers filled by SetUp; the fixture does not delete what they point to.
    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::EventSystem* eventSystem = nullptr;
};

}  // namespace uitest
