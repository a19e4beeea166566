/*
 * Tracks pointer and selection flags for a control and turns them into a tint on its target
 * graphic. The event handlers change a flag and then call UpdateVisualState, which derives the
 * state afresh, so no stored state can fall out of step. Enabled controls also sit in one shared
 * list, joined in OnEnable and left in OnDisable.
 */
#include "platform/engine/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine::ui {

namespace {
// A function-local static is built on first use, so the list is ready whatever the order of static
// initialization.
std::vector<Ref<Selectable>>& Enabled() {
    static std::vector<Ref<Selectable>> list;
    return list;
}
Color Scale(Color c, float m) {
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}
}  // namespace

void ColorBlock::Reflect(RecordBuilder<ColorBlock>& b) {
    b.Field("normalColor", &ColorBlock::normalColor);
    b.Field("highlightedColor", &ColorBlock::highlightedColor);
    b.Field("pressedColor", &ColorBlock::pressedColor);
    b.Field("selectedColor", &ColorBlock::selectedColor);
    b.Field("disabledColor", &ColorBlock::disabledColor);
    b.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    b.Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("transition", &Selectable::transition);
    t.Field("colors", &Selectable::colors);
    t.Field("targetGraphic", &Selectable::targetGraphic);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the checks is the priority: a selected control under the pointer shows as
    // Selected, not Highlighted. Pressed needs the pointer inside, so sliding off a held control
    // drops that look until the pointer returns.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (mPointerDown && mPointerInside) return SelectionState::Pressed;
    if (mHasSelection) return SelectionState::Selected;
    if (mPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // Alpha is multiplied as well, and nothing is clamped here: 0.8 with a multiplier of 2 becomes
    // 1.6.
    g->canvasTint = Scale(c, colors.colorMultiplier);
}

std::vector<Selectable*> Selectable::allSelectables() {
    auto& list = Enabled();
    // Empty refs are dropped first, so the returned pointers are not null.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Selectable>& s) { return !s; }),
               list.end());
    std::vector<Selectable*> out;
    for (auto& s : list) out.push_back(s.Get());
    return out;
}

void Selectable::Select() {
    // Leaves mHasSelection to OnSelect; without a current event system nothing happens.
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
    // A graphic that is already assigned wins over one on the same object.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Enabled().push_back(this);
    UpdateVisualState();
}

void Selectable::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Selectable>& s) { return !s || s.Get() == this; }),
               list.end());
    // Reset so that a control enabled again doesn't come back looking pressed, highlighted or
    // selected.
    mPointerDown = mPointerInside = mHasSelection = false;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    mPointerDown = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Not gated by IsInteractable, so a control that stops being interactable while held still
    // loses its pressed flag.
    mPointerDown = false;
    UpdateVisualState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    // Tracked even while not interactable, so the flag is right once interaction is allowed again.
    mPointerInside = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    mPointerInside = false;
    UpdateVisualState();
}

void Selectable::OnSelect() {
    mHasSelection = true;
    UpdateVisualState();
}

void Selectable::OnDeselect() {
    mHasSelection = false;
    UpdateVisualState();
}

}  // namespace engine::ui
