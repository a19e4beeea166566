// RectTransformUtility: screen points against UI rectangles. The camera matters only for elements
// of world-space canvases; screen-space elements live in screen pixels.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/graphics/CameraProjection.h"

namespace engine::ui {

class RectTransform;

class RectTransformUtility {
public:
    // The point where the screen point meets the rectangle's plane, in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                   const CameraProjection* cam, glm::vec3& worldPoint);
    // The same point in the rectangle's local space (pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screenPoint,
                                                   const CameraProjection* cam, glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screenPoint,
                                             const CameraProjection* cam);
    // The world point on screen (pixels): itself for screen-space elements, projected otherwise.
    static glm::vec2 WorldToScreenPoint(const CameraProjection* cam, glm::vec3 worldPoint);
};

}  // namespace engine::ui
