// UiRaycaster: the hit test of the UI. Over every enabled root canvas in sort order, it collects the
// graphics under a screen point: active, enabled, raycast target on, the point inside the rectangle
// and accepted by every raycast filter of the graphic and its parents (canvas groups that do not
// block raycasts refuse). Results come topmost first.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/ui/EventData.h"

namespace engine::ui {

class Canvas;

class UiRaycaster {
public:
    static void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& results);
    // The topmost hit, or an invalid result.
    static RaycastResult Raycast(glm::vec2 screenPoint);
    static void RaycastCanvas(Canvas* canvas, glm::vec2 screenPoint, std::vector<RaycastResult>& results);
};

}  // namespace engine::ui
