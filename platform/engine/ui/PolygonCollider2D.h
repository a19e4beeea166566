// PolygonCollider2D: a 2D polygon in its object's local x, y plane; its point test follows the
// object's transform (a rect transform on a canvas: screen pixels on screen-space canvases).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace engine::ui {

class PolygonCollider2D : public Component {
    ENGINE_COMPONENT(PolygonCollider2D, Component)
    static void Reflect(TypeBuilder<PolygonCollider2D>& t);

    std::vector<glm::vec2> points;  // local, in order around the outline
    glm::vec2 offset{0, 0};

    // Whether the world point (x, y) lies inside (even-odd rule). False with fewer than 3 points
    // or when disabled.
    bool OverlapPoint(glm::vec2 worldPoint) const;

    static constexpr size_t kMaxPoints = 4096;
};

}  // namespace engine::ui
