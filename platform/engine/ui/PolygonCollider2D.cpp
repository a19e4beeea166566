/*
 * Tests a world point against a polygon by bringing the point into the object's local space and
 * counting the outline edges that a ray towards +x crosses. An odd count means inside.
 */
#include "platform/engine/ui/PolygonCollider2D.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace engine::ui {

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
    t.Field("points", &PolygonCollider2D::points);
    t.Field("offset", &PolygonCollider2D::offset);
}

bool PolygonCollider2D::OverlapPoint(glm::vec2 worldPoint) const {
    if (!isActiveAndEnabled() || points.size() < 3) return false;
    if (points.size() > kMaxPoints) {
        DT_LOG_ERROR("PolygonCollider2D: {} points is more than {}; no hit", points.size(), kMaxPoints);
        return false;
    }
    glm::vec3 l = transform()->InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    glm::vec2 p = glm::vec2(l.x, l.y) - offset;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const glm::vec2 &a = points[i], &b = points[j];
        // One end must lie strictly above p.y and the other not, so horizontal edges are skipped
        // and the division by b.y - a.y never sees zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace engine::ui
