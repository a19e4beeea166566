// Button: a selectable whose click (press and release on it) calls its onClick listeners, when it
// is interactable.
#pragma once

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button, Selectable)
    static void Reflect(TypeBuilder<Button>& t);

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // What a click does; does nothing unless active and interactable.
    void Press();
};

}  // namespace engine::ui
