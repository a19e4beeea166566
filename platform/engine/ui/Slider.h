// Slider: a value between minValue and maxValue (whole numbers optionally), set by pressing or
// dragging along the slider's rectangle or from code. onValueChanged fires on every real change.
// The fill rectangle's and the handle's anchors follow the normalised value.
#pragma once

#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_COMPONENT(Slider, Selectable)
    static void Reflect(TypeBuilder<Slider>& t);

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    ENGINE_NESTED_ENUM(Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float mValue = 0.f;
};

}  // namespace engine::ui
