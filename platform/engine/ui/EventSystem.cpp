/*
 * Keeps one record per finger in mPointers and turns changes in it into handler calls. Each frame
 * RunFrame picks one system from the static list of enabled ones and runs Process, which takes
 * each touch's record out of the table, passes it through press, move and drag, or release, and
 * puts it back while the finger stays down. The hit test made at the press fixes which objects
 * receive the later up, click and drag events. Handlers can disable the system or change objects
 * midway, so targets are held as Ref and looked up again before use.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiRaycaster.h"

namespace engine::ui {

namespace {
// Kept in the order the systems were enabled, which decides who wins in current().
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}
const char* kHookName = "ui.EventSystem";
}  // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    t.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
    t.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
}

// Drops references that no longer resolve, since the loop below dereferences each entry. With two
// systems enabled, the one enabled first handles the touches and the other takes over once it is
// disabled.
EventSystem* EventSystem::current() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<EventSystem>& e) { return !e; }),
               list.end());
    for (auto& e : list)
        if (e->isActiveAndEnabled()) return e.Get();
    return nullptr;
}

void EventSystem::Install() {
    World::AddPhaseHook(
        Phase::PreUpdate, kHookName, [] { RunFrame(); }, -1000);
}

// The hook is shared by all event systems, so this stops frame processing for every one of them
// until Install runs again.
void EventSystem::Uninstall() {
    World::RemovePhaseHook(kHookName);
}

void EventSystem::RunFrame() {
    if (EventSystem* es = current()) es->Process();
}

void EventSystem::OnEnable() {
    Install();  // an event system in a scene needs no other wiring
    Enabled().push_back(this);
}

// Ends presses and drags and clears the selection first, so handlers still get their up, exit,
// end-drag and deselect calls. A pointer whose handler is running right now is not in the table;
// Process releases that one itself.
void EventSystem::OnDisable() {
    ReleaseAll();
    SetSelectedGameObject(nullptr);
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; }),
               list.end());
}

void EventSystem::Start() {
    if (firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // OnSelect and OnDeselect run inside this method, so a nested change would interleave two sets
    // of notifications.
    if (mSelecting) {
        DT_LOG_ERROR("EventSystem: selection changed while a selection change was running; ignored");
        return;
    }
    if (mSelected.Get() == go) return;
    mSelecting = true;
    GameObject* old = mSelected.Get();
    // Stored before the handlers run: OnDeselect already sees the new object as the current
    // selection. Either object may be null, which Execute accepts.
    mSelected = go;
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    mSelecting = false;
}

// Any negative id is read as finger 0. The answer comes from the last hit test, not a new one.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = GetPointerData(pointerId < 0 ? 0 : pointerId);
    return d && bool(d->pointerEnter);
}

// Looks at the running pointer first, because Process has taken it out of the table and a handler
// asking about its own finger would otherwise get null. The result points to a local of Process or
// to a table entry that the next frame erases, so callers must not keep it.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    if (mInFlight && mInFlight->pointerId == pointerId) return mInFlight;
    auto it = mPointers.find(pointerId);
    return it == mPointers.end() ? nullptr : &it->second;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    UiRaycaster::RaycastAll(data.position, results);
}

void EventSystem::Process() {
    // Hit tests need the current layout, and a changed screen a new one before the frame's updates;
    // a frame with neither skips it (the window's extraction lays the canvases out for drawing).
    const bool resized = Screen::width() != mLaidOutWidth || Screen::height() != mLaidOutHeight;
    // The stored size starts at -1, so the first frame counts as resized. The mPointers test
    // covers fingers that vanished and are no longer in the touch count.
    if (resized || Input::touchCount() > 0 || !mPointers.empty()) {
        mLaidOutWidth = Screen::width();
        mLaidOutHeight = Screen::height();
        Canvas::ForceUpdateCanvases();
    }
    for (Selectable* s : Selectable::allSelectables()) s->UpdateVisualState();

    std::vector<Touch> touches;
    for (int i = 0, n = Input::touchCount(); i < n; ++i) touches.push_back(Input::GetTouch(i));
    std::set<int> seen;
    for (const Touch& t : touches) {
        if (!isActiveAndEnabled()) return;  // a handler turned the event system off
        seen.insert(t.fingerId);
        // The pointer is taken out of the table while its handlers run: a handler that disables the
        // event system (which releases every pointer in the table) cannot leave it dangling.
        auto it = mPointers.find(t.fingerId);
        bool known = it != mPointers.end();
        PointerEventData d = known ? it->second : PointerEventData{};
        if (known) mPointers.erase(it);
        d.pointerId = t.fingerId;
        mInFlight = &d;
        // Clears mInFlight on each way out of the loop body, the continue included. It is declared
        // after d and so destroyed before it, which keeps mInFlight from pointing at a dead
        // record.
        struct Landed {
            PointerEventData*& p;
            ~Landed() { p = nullptr; }
        } landed{mInFlight};
        // A finger with no record counts as a new press whatever its phase, for example one
        // already down when the system was enabled.
        bool began = t.phase == TouchPhase::Began || !known;
        bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new press has no earlier position to measure from. Otherwise a move from (100, 50) to
        // (104, 53) gives (4, 3).
        d.delta = began ? glm::vec2(0) : t.position - d.position;
        d.position = t.position;
        if (ends) {
            // The last movement is delivered before the release, so a drag reaches its final
            // position before it ends.
            if (!began) {
                ProcessMove(d);
                ProcessDrag(d);
            }
            // When began is true here the record is blank, with no press, drag or entered object,
            // so the release sends nothing.
            ProcessRelease(d, t.phase == TouchPhase::Canceled || began);
            continue;
        }
        if (began) {
            ProcessPress(d);
        } else {
            ProcessMove(d);
            ProcessDrag(d);
        }
        // If a handler disabled the system, ReleaseAll could not see this record; it is released
        // here instead of being stored in a table nobody processes.
        if (isActiveAndEnabled())
            mPointers[t.fingerId] = d;
        else
            ProcessRelease(d, true);
    }
    // Fingers that vanished without an end (input reset) are let go without a click.
    std::vector<int> gone;
    // Ids are collected first because the release handlers can change mPointers, which would break
    // iteration over it.
    for (auto& [id, d] : mPointers)
        if (!seen.count(id)) gone.push_back(id);
    for (int id : gone) {
        auto it = mPointers.find(id);
        // An earlier release in this loop may have disabled the system and emptied the table.
        if (it == mPointers.end()) continue;
        PointerEventData d = it->second;
        mPointers.erase(it);
        ProcessRelease(d, true);
    }
}

// Only the part of the hierarchy that changed is notified. Moving from Panel/Button/Label to
// Panel/Icon exits Label, then Button, and enters Icon; Panel hears nothing. With no common
// parent, or a null side, whole chains are exited or entered.
void EventSystem::EnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.Get();
    if (old == newEnter) return;
    // Exit the old chain up to the common parent, enter the new chain below it.
    std::vector<GameObject*> oldChain, newChain;
    for (GameObject* g = old; g; g = g->parentObject()) oldChain.push_back(g);
    for (GameObject* g = newEnter; g; g = g->parentObject()) newChain.push_back(g);
    GameObject* common = nullptr;
    for (GameObject* g : newChain)
        if (std::find(oldChain.begin(), oldChain.end(), g) != oldChain.end()) {
            common = g;
            break;
        }
    // Held as Ref because a handler may destroy objects later in the list; Execute skips those
    // that resolve to null.
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* g : oldChain) {
        if (g == common) break;
        exits.push_back(g);
    }
    for (GameObject* g : newChain) {
        if (g == common) break;
        enters.push_back(g);
    }
    d.pointerEnter = newEnter;
    for (auto& g : exits)
        ExecuteEvents::Execute<IPointerExitHandler>(g.Get(), [&](auto& h) { h.OnPointerExit(d); });
    // Reversed so that parents are entered before their children.
    for (auto it = enters.rbegin(); it != enters.rend(); ++it)
        ExecuteEvents::Execute<IPointerEnterHandler>(it->Get(), [&](auto& h) { h.OnPointerEnter(d); });
}

void EventSystem::ProcessPress(PointerEventData& d) {
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();

    d.eligibleForClick = true;
    d.delta = {0, 0};
    d.dragging = false;
    d.useDragThreshold = true;
    d.used = false;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;

    // Pressing anything that cannot be selected clears the selection.
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    // Compares the object that handles selection, not the hit element, so pressing a label inside
    // the selected button keeps the selection. Pressing a different selectable clears it too;
    // selecting the new one is left to that object.
    if (selectable != mSelected.Get()) SetSelectedGameObject(nullptr);

    EnterExit(d, over);
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](auto& h) { h.OnPointerDown(d); });
    // An object that handles only clicks still has to be remembered as pressed, or ProcessRelease
    // would find nothing to click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.clickCount = 1;
    // Searched separately from the press, so a button inside a draggable list can take the press
    // while the list takes the drag.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](auto& h) { h.OnInitializePotentialDrag(d); });
}

// The pressed object gets its up wherever the finger is, but a click only if the click handler
// under the finger is that same object. A cancelled release makes no hit test and cannot click.
void EventSystem::ProcessRelease(PointerEventData& d, bool cancelled) {
    std::vector<RaycastResult> hits;
    if (!cancelled) RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();

    if (GameObject* press = d.pointerPress.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        if (!cancelled && d.eligibleForClick && press == clickHandler)
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(d); });
    }
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.dragging = false;
    d.pointerDrag = nullptr;
    EnterExit(d, nullptr);
}

void EventSystem::ProcessMove(PointerEventData& d) {
    std::vector<RaycastResult> hits;
    RaycastAll(d, hits);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    EnterExit(d, d.pointerCurrentRaycast.gameObject.Get());
}

// A finger that did not move this frame sends nothing. The frame that starts a drag sends both
// OnBeginDrag and OnDrag. If the press and the drag belong to one object, the press survives and a
// click can still follow.
void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.Get();
    if (!drag || (d.delta.x == 0 && d.delta.y == 0)) return;
    if (!d.dragging) {
        float threshold = float(std::max(0, pixelDragThreshold));
        glm::vec2 moved = d.position - d.pressPosition;
        // Squared lengths avoid a root: with a threshold of 10, a move of (6, 7) gives 85 < 100
        // and waits, while (6, 8) gives 100 and starts. OnInitializePotentialDrag may clear
        // useDragThreshold to start at once.
        if (d.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // A drag takes the press from another object: that one gets its up and no click.
    if (GameObject* press = d.pointerPress.Get(); press && press != d.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    if (GameObject* g = d.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(g, [&](auto& h) { h.OnDrag(d); });
}

// Moves the records to a local map first, so handlers that reach the table do not disturb this
// loop.
void EventSystem::ReleaseAll() {
    auto pointers = std::move(mPointers);
    mPointers.clear();
    for (auto& [id, d] : pointers) ProcessRelease(d, true);
}

}  // namespace engine::ui
