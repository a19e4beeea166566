// EventTrigger: routes pointer and drag events of its object to content-bound calls, one entry per
// event kind ("BeginDrag" -> the pager's OnMouseDragStart, "Drag" -> a text's OnDrag, ...).
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/UiEvent.h"

namespace engine::ui {

// The order matches the name list below, so a new kind must go in the same place in both.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel
};
ENGINE_ENUM(EventTriggerType, "PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
            "Drag", "Drop", "Scroll", "UpdateSelected", "Select", "Deselect", "Move",
            "InitializePotentialDrag", "BeginDrag", "EndDrag", "Submit", "Cancel")

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IInitializePotentialDragHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
    ENGINE_COMPONENT(EventTrigger, Component)
    static void Reflect(TypeBuilder<EventTrigger>& t);

    // Several entries may share one eventID; Fire invokes all that match, in list order. An entry
    // that names no kind reacts to clicks.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent<const PointerEventData*> callback;
        static void Reflect(RecordBuilder<Entry>& b);
    };
    std::vector<Entry> triggers;

    // Handlers are looked up by interface, so this component counts as a handler for all of these
    // events even when triggers has no entry for them. With only a PointerClick entry it still
    // becomes the drag target, and a draggable parent further up receives no drag. The record
    // passed on belongs to the event system and should be used only during the call; bound calls
    // get it as const, so they can read it but not call Use().
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, &e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, &e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, &e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, &e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, &e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, &e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, &e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, &e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Fire(EventTriggerType::InitializePotentialDrag, &e);
    }
    // Selection changes carry no pointer, so calls bound to Select and Deselect receive null and
    // must accept it.
    void OnSelect() override { Fire(EventTriggerType::Select, nullptr); }
    void OnDeselect() override { Fire(EventTriggerType::Deselect, nullptr); }

private:
    void Fire(EventTriggerType type, const PointerEventData* e);
};

}  // namespace engine::ui
