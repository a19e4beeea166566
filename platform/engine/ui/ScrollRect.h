// ScrollRect: a scroll view. Dragging moves its content inside the viewport, horizontally and/or
// vertically; Clamped movement keeps the content's edges at the viewport, Elastic lets it overshoot
// with resistance and springs back, Unrestricted does neither. Inertia keeps it moving after a
// release. normalizedPosition is 0..1 per axis (0 = left / bottom edge shown). A disabled scroll
// view takes no drags and stops moving. Movement runs on unscaled time.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect, Component)
    static void Reflect(TypeBuilder<ScrollRect>& t);

    enum class MovementType { Unrestricted, Elastic, Clamped };
    ENGINE_NESTED_ENUM(MovementType, "Unrestricted", "Elastic", "Clamped")

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = {0, 0}; }
    bool isDragging() const { return mDragging; }

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        glm::vec2 min{0, 0}, max{0, 0};
        glm::vec2 size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    bool UpdateBounds(Bounds& view, Bounds& contentBounds) const;  // false without content
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 p);
    void SetNormalizedPosition(float v, int axis);
    bool LocalPointerPosition(const PointerEventData& e, glm::vec2& local) const;

    glm::vec2 mVelocity{0, 0};
    glm::vec2 mPointerStartLocal{0, 0};
    glm::vec2 mContentStartPosition{0, 0};
    glm::vec2 mPrevPosition{0, 0};
    bool mDragging = false;
    bool mHasPrev = false;
};

}  // namespace engine::ui
