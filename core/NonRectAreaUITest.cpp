/*
 * Start looks up the rect and the polygon once, and each raycast query then asks the polygon
 * whether it contains the screen point.
 */
#include "core/NonRectAreaUITest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransformUtility.h"

namespace dt {

// Until this has run the collider reference is empty, so the filter accepts any point.
void NonRectAreaUITest::Start() {
    mRectTransform = GetComponent<engine::ui::RectTransform>();
    mPlyCollider2D = GetComponent<engine::ui::PolygonCollider2D>();
}

bool NonRectAreaUITest::IsRaycastLocationValid(glm::vec2 sp, const engine::CameraProjection* eventCamera) {
    engine::ui::PolygonCollider2D* collider = mPlyCollider2D.Get();
    if (!collider) return true;
    if (engine::ui::RectTransform* rect = mRectTransform.Get())
        engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, sp, eventCamera,
                                                                             localPoint);
    return collider->OverlapPoint(sp);
}

}  // namespace dt
