// EventCamera: what a canvas needs of a camera component — its projection. A camera component
// implements it; a world-space canvas names such a component as its event camera.
#pragma once

#include "platform/engine/CameraProjection.h"

namespace engine::ui {

class EventCamera {
public:
    virtual ~EventCamera() = default;
    virtual const CameraProjection& Projection() const = 0;
};

}  // namespace engine::ui
