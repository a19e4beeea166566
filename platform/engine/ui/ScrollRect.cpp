/*
 * Scrolls a content rectangle by changing its anchored position and reports the result as a
 * normalized position. Content and view are compared in the view's local space, where
 * CalculateOffset gives the correction that brings the content back to the view's edges. A drag
 * places the content relative to the positions saved at its start. LateUpdate measures the
 * velocity during the drag and, once it ends, uses it for inertia, spring-back and clamping.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransformUtility.h"

namespace engine::ui {

namespace {
// Gives the overshoot to show for a pull past the edge; it grows ever more slowly and stays below
// viewSize. A pull of 100 in a view of 100 gives 100 * (1 - 1 / 1.55), about 35.5, with the pull's
// sign.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

// One step of a critically damped spring. The caller keeps velocity between steps, and dt must be
// above zero, which LateUpdate checks.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x), so the step stays stable even for a long frame.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that reaches or passes the target ends on it with zero velocity instead of swinging
    // back.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("onValueChanged", &ScrollRect::onValueChanged);
}

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::UpdateBounds(Bounds& view, Bounds& cb) const {
    RectTransform* v = ViewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    Rect vr = v->rect();
    view = {vr.min(), vr.max()};
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    cb.min = glm::vec2(INFINITY);
    cb.max = glm::vec2(-INFINITY);
    for (auto& w : corners) {
        // Taking the extremes of all four corners gives an upright box even when the content is
        // scaled or rotated against the view.
        glm::vec3 l = v->InverseTransformPoint(w);
        cb.min = glm::min(cb.min, glm::vec2(l.x, l.y));
        cb.max = glm::max(cb.max, glm::vec2(l.x, l.y));
    }
    // Content smaller than the view is treated as view-sized, placed by the content's pivot.
    glm::vec2 excess = view.size() - cb.size();
    glm::vec2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i)
        if (excess[i] > 0) {
            // With a view of 100, content of 60 and pivot 0.25, the spare 40 is split into 10
            // below and 30 above.
            cb.min[i] -= excess[i] * pivot[i];
            cb.max[i] += excess[i] * (1 - pivot[i]);
        }
    return true;
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, cb;
    if (!UpdateBounds(view, cb)) return offset;
    glm::vec2 mn = cb.min + delta, mx = cb.max + delta;
    bool axes[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) continue;
        // The content counts as at least view-sized here, so a gap opens at one edge only. A view
        // starting at 0 with the content's edge at 10 gives -10.
        if (mn[i] > view.min[i])
            offset[i] = view.min[i] - mn[i];
        else if (mx[i] < view.max[i])
            offset[i] = view.max[i] - mx[i];
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // Writes and notifies only on a real change, so a view at rest raises no events.
    if (p != cur) {
        c->SetAnchoredPosition(p);
        onValueChanged.Invoke(normalizedPosition());
    }
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds view, cb;
    if (!UpdateBounds(view, cb)) return {0, 0};
    glm::vec2 out;
    for (int i = 0; i < 2; ++i) {
        // The size that can scroll out of view is the range: a view of 0 to 100 over content of
        // -50 to 250 has 200 hidden and gives 50 / 200 = 0.25. Without hidden size there is
        // nothing to divide by, so the result is 0 or 1.
        float hidden = cb.size()[i] - view.size()[i];
        if (hidden <= 0.001f)
            out[i] = view.min[i] > cb.min[i] + 0.001f ? 1.f : 0.f;
        else
            out[i] = (view.min[i] - cb.min[i]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!std::isfinite(value)) return;
    Bounds view, cb;
    if (!UpdateBounds(view, cb)) return;
    float hidden = cb.size()[axis] - view.size()[axis];
    // Inverts normalizedPosition: 0.25 with 200 hidden and the view's edge at 0 puts the content's
    // edge at -50.
    float contentMin = view.min[axis] - value * hidden;
    float move = contentMin - cb.min[axis];
    if (std::fabs(move) < 0.001f) return;
    RectTransform* c = content.Get();
    glm::vec2 p = c->anchoredPosition();
    p[axis] += move;
    c->SetAnchoredPosition(p);
    // Leftover inertia would carry the content away from the position just set.
    mVelocity[axis] = 0;
    onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::LocalPointerPosition(const PointerEventData& e, glm::vec2& local) const {
    RectTransform* v = ViewRect();
    Canvas* c = GetComponentInParent<Canvas>(true);
    return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(
                    v, e.position, c ? c->eventCamera() : nullptr, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    mVelocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    // If the pointer can't be mapped into the view, no drag starts and OnDrag ignores the moves
    // that follow.
    if (!LocalPointerPosition(e, mPointerStartLocal)) return;
    mContentStartPosition = content->anchoredPosition();
    mDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!mDragging || !isActiveAndEnabled() || !content) return;
    glm::vec2 local;
    if (!LocalPointerPosition(e, local)) return;
    // Measured from the drag's start, not from the last event, so limits and resistance applied on
    // the way don't build up.
    glm::vec2 position = mContentStartPosition + (local - mPointerStartLocal);
    glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // The position now sits exactly at the edge; Elastic adds back the damped part of the pull, so
    // 100 past the edge of a 100 wide view shows as about 35.5.
    if (movementType == MovementType::Elastic) {
        Bounds view, cb;
        UpdateBounds(view, cb);
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0) position[i] -= RubberDelta(offset[i], view.size()[i]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    mDragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    glm::vec2 offset = CalculateOffset({0, 0});
    if (!mDragging && (offset != glm::vec2(0) || mVelocity != glm::vec2(0))) {
        glm::vec2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (movementType == MovementType::Elastic && offset[i] != 0) {
                float speed = mVelocity[i];
                position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                mVelocity[i] = speed;
            } else if (inertia) {
                // The rate is the share of velocity left after one second, whatever the frame
                // rate: at 0.135, a speed of 1000 falls to 135.
                mVelocity[i] *= std::pow(decelerationRate, dt);
                if (std::fabs(mVelocity[i]) < 1) mVelocity[i] = 0;
                position[i] += mVelocity[i] * dt;
            } else {
                mVelocity[i] = 0;
            }
        }
        // Inertia may have crossed an edge in this step, so the position is corrected before it is
        // written.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (mDragging && inertia && mHasPrev) {
        glm::vec2 v = (c->anchoredPosition() - mPrevPosition) / dt;
        // Smooths out jumps between frames: at dt = 0.02 a fifth of the difference is taken, and
        // the cap at 1 stops long frames from overshooting.
        mVelocity += (v - mVelocity) * std::fmin(1.f, dt * 10);
    }
    // Recorded outside drags too, so that a new drag doesn't count earlier movement as its own
    // speed.
    mPrevPosition = c->anchoredPosition();
    mHasPrev = true;
}

void ScrollRect::OnDisable() {
    mDragging = false;
    mVelocity = {0, 0};
    // Content moved while disabled must not be read as speed after enabling.
    mHasPrev = false;
}

}  // namespace engine::ui
