// EventSystem: turns this frame's touches (the mouse is finger 0) into UI events. Once a frame,
// after input (a PreUpdate phase hook, see Install), the current event system hit-tests each
// finger and sends pointer enter/exit, down, up and click, and begin drag / drag / end drag once the
// finger has moved pixelDragThreshold pixels from where it went down. It keeps the selected object
// and answers whether a finger is over a UI element. A disabled event system sends nothing.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"

namespace engine::ui {

class EventSystem : public Component {
    ENGINE_COMPONENT(EventSystem, Component)
    static void Reflect(TypeBuilder<EventSystem>& t);

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Ref<GameObject> firstSelectedGameObject;

    // The first enabled event system, or null.
    static EventSystem* current();
    // Registers the frame hook (PreUpdate, order -1000: before the components' Update). Enabling an
    // event system does it too.
    static void Install();
    static void Uninstall();
    // One frame of pointer processing for the current event system (what the hook runs).
    static void RunFrame();

    GameObject* currentSelectedGameObject() const { return mSelected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return mSelecting; }

    // Whether the finger (-1: the mouse, which is finger 0) is over a UI element now.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    // The pointer's data this frame, or null when that finger is not down.
    const PointerEventData* GetPointerData(int pointerId) const;

    void Process();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ProcessPress(PointerEventData& d);
    void ProcessRelease(PointerEventData& d, bool cancelled);
    void ProcessMove(PointerEventData& d);
    void ProcessDrag(PointerEventData& d);
    void EnterExit(PointerEventData& d, GameObject* newEnter);
    // Ends every press and drag without a click (used when fingers vanish or the system is disabled).
    void ReleaseAll();

    std::map<int, PointerEventData> mPointers;
    PointerEventData* mInFlight = nullptr;  // the pointer whose handlers are running (out of the table)
    Ref<GameObject> mSelected;
    bool mSelecting = false;
    int mLaidOutWidth = -1, mLaidOutHeight = -1;  // the screen the canvases were last laid out for here
};

}  // namespace engine::ui
