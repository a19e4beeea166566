// Toggle: an on/off control. A click flips it; onValueChanged fires on every real change, also when
// the value is set from code (SetIsOn), never when it is set to the value it already has.
#pragma once

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace engine::ui {

class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle, Selectable)
    static void Reflect(TypeBuilder<Toggle>& t);

    Ref<Graphic> graphic;  // the check mark, shown while on
    UiEvent<bool> onValueChanged;

    bool isOn() const { return mIsOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

private:
    void UpdateGraphic();
    bool mIsOn = true;
};

}  // namespace engine::ui
