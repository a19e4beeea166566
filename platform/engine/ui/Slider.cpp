/*
 * Keeps a number within its limits and mirrors it in the anchors of two rectangles. A press or
 * drag becomes a fraction along an area, which passes through SetNormalizedValue, SetValue and Set
 * to be clamped, stored, drawn and announced in that order. Reads clamp again, because the limits
 * are public and may move after the number was stored.
 */
#include "platform/engine/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransformUtility.h"

namespace engine::ui {

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::mValue);
    t.Field("onValueChanged", &Slider::onValueChanged);
}

float Slider::ClampValue(float v) const {
    // Infinity goes to minValue just as NaN does, not to the nearer limit. With limits 0 and 10
    // and whole numbers on, 12.4 gives 10 and 3.5 gives 4.
    if (!std::isfinite(v)) v = minValue;
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    v = std::fmin(hi, std::fmax(lo, v));
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const {
    return ClampValue(mValue);
}

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    // Compares clamped values: at 1 in a range of 0 to 1, setting 5 ends here with no event.
    if (nv == value()) {
        mValue = nv;
        return;
    }
    mValue = nv;
    // Storing and drawing come before the event, so a listener reading the slider sees the new
    // value.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(nv);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.f;
    // Swapped limits work because the signs cancel: minValue 10, maxValue 0 and value 7.5 give
    // -2.5 / -10 = 0.25.
    return std::fmin(1.f, std::fmax(0.f, (value() - minValue) / (maxValue - minValue)));
}

void Slider::SetNormalizedValue(float v) {
    if (!std::isfinite(v)) return;
    v = std::fmin(1.f, std::fmax(0.f, v));
    SetValue(minValue + (maxValue - minValue) * v);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.Get()) {
        glm::vec2 mn = f->anchorMin(), mx = f->anchorMax();
        // At 0.25 in a reversed direction the fill spans 0.75 to 1 and the handle sits at 0.75.
        // Anchors on the other axis are kept.
        if (reverse) {
            mn[axis] = 1 - n;
            mx[axis] = 1;
        } else {
            mn[axis] = 0;
            mx[axis] = n;
        }
        f->SetAnchorMin(mn);
        f->SetAnchorMax(mx);
    }
    if (RectTransform* h = handleRect.Get()) {
        glm::vec2 mn = h->anchorMin(), mx = h->anchorMax();
        mn[axis] = mx[axis] = reverse ? 1 - n : n;
        h->SetAnchorMin(mn);
        h->SetAnchorMax(mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    // The handle moves inside its parent's area when there is one, as the drawing shows it.
    RectTransform* area = rt;
    if (RectTransform* h = handleRect.Get())
        if (RectTransform* p = h->parentRect()) area = p;
    Canvas* c = GetComponentInParent<Canvas>(true);
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                  c ? c->eventCamera() : nullptr, local))
        return;
    Rect r = area->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    float size = r.size()[axis];
    if (size <= 0) return;
    // In an area starting at -50 and 200 wide, local 0 gives 0.25, or 0.75 when reversed.
    // SetNormalizedValue clamps points beyond the ends.
    float n = (local[axis] - r.min()[axis]) / size;
    SetNormalizedValue(reverse ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The reflected field writes mValue without going through Set, so the value is clamped and
    // drawn here, with no event.
    mValue = ClampValue(mValue);
    UpdateVisuals();
}

}  // namespace engine::ui
