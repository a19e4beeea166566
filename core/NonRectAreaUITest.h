// NonRectAreaUITest: a raycast filter that lets a UI element react only inside the 2D polygon
// collider on its object (every point when there is none).
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/PolygonCollider2D.h"
#include "platform/engine/ui/RaycastFilter.h"
#include "platform/engine/ui/RectTransform.h"

namespace dt {

class NonRectAreaUITest : public engine::Component, public engine::ui::ICanvasRaycastFilter {
    ENGINE_COMPONENT(NonRectAreaUITest, engine::Component)

    engine::Ref<engine::ui::RectTransform> mRectTransform;
    engine::Ref<engine::ui::PolygonCollider2D> mPlyCollider2D;
    glm::vec2 localPoint{0, 0};

    void Start() override;
    // Screen and world coordinates coincide on an overlay canvas, so the screen point itself is
    // tested against the collider.
    bool IsRaycastLocationValid(glm::vec2 sp, const engine::CameraProjection* eventCamera) override;
};

}  // namespace dt
