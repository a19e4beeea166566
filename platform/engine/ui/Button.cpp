/*
 * Routes a pointer click into Press, which invokes the onClick listeners only while the button is
 * active, enabled and interactable.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"

namespace engine::ui {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("onClick", &Button::onClick);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine::ui
