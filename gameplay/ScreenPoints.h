// Screen helpers the mission view shares: whether a pointer is over an interface element (asked of
// the state controller's event system when there is one, else of the current one), and the
// anchored position on a canvas of a viewport point (0..1), centre-anchored.
#pragma once

#include "platform/engine/Maths.h"

namespace engine::ui {
class RectTransform;
}

namespace dt {

bool IsPointerOverUi(int pointerId_);
glm::vec2 AnchoredFromViewport(const engine::ui::RectTransform& canvas_, glm::vec2 viewport_);

}  // namespace dt
