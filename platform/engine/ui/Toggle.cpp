/*
 * Holds an on/off flag that clicks and code change through SetIsOn, and shows it through the
 * opacity of a linked graphic.
 */
#include "platform/engine/ui/Toggle.h"

namespace engine::ui {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::mIsOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool value) {
    if (value == mIsOn) return;
    mIsOn = value;
    // The graphic is updated before the event, so listeners find both flag and picture current.
    UpdateGraphic();
    onValueChanged.Invoke(mIsOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    mIsOn = value;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!mIsOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    // Hiding by alpha leaves the graphic's enabled flag alone.
    if (Graphic* g = graphic.Get()) g->canvasAlpha = mIsOn ? 1.f : 0.f;
}

}  // namespace engine::ui
