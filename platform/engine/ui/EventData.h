// Pointer event data and the handler interfaces of the UI event system. A component receives an
// event by implementing the interface; the event goes to the first object, from the hit element
// upwards, that has an active and enabled component implementing it.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace engine::ui {

class Canvas;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Canvas> canvas;
    glm::vec2 screenPosition{0, 0};
    float distance = 0;  // along the camera ray for world-space canvases, else 0
    int depth = 0;       // drawing order within the canvas (higher is on top)
    int sortingOrder = 0;
    bool isValid() const { return bool(gameObject); }
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0, 0};
    glm::vec2 delta{0, 0};
    glm::vec2 pressPosition{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;  // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Finding and calling handlers.
namespace ExecuteEvents {
// The first object from go upwards with an active and enabled handler of kind H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
        for (auto& c : g->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return g;
    return nullptr;
}
// Calls fn on every active and enabled handler of kind H on go; true if there was one.
template <class H, class F>
bool Execute(GameObject* go, F fn) {
    if (!go) return false;
    std::vector<Ref<Component>> found;
    for (auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) found.push_back(c.get());
    for (auto& r : found)
        if (Component* c = r.Get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return !found.empty();
}
// Execute on the first handler object from go upwards; returns that object or null.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}
}  // namespace ExecuteEvents

}  // namespace engine::ui
