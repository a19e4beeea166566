// ICanvasRaycastFilter: a component on a UI element (or any parent) that can refuse a hit at a
// screen point. The hit test asks every enabled filter on the element and its parents.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/graphics/CameraProjection.h"

namespace engine::ui {

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // eventCamera is null on screen-space overlay canvases.
    virtual bool IsRaycastLocationValid(glm::vec2 screenPoint, const CameraProjection* eventCamera) = 0;
};

}  // namespace engine::ui
