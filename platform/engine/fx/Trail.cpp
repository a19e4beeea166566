/*
 * Ages the points of a trail, drops expired ones from the old end and adds a new one when the
 * object has moved far enough.
 */
#include "platform/engine/fx/Trail.h"

#include <algorithm>

namespace engine::fx {

namespace {
constexpr size_t kMaxPoints = 1024;
}

void Trail::Update(glm::vec3 position, float dt) {
    if (dt > 0.0f)
        for (Point& p : mPoints) p.age += dt;
    while (!mPoints.empty() && mPoints.front().age >= time) mPoints.pop_front();
    // Comes after ageing and expiry, so a trail that stops emitting still fades out.
    if (!enabled || !emitting) return;
    if (mPoints.empty() || glm::distance(mPoints.back().position, position) >= minVertexDistance) {
        if (mPoints.size() >= kMaxPoints) mPoints.pop_front();
        mPoints.push_back(Point{position, 0.0f});
    }
}

float Trail::WidthAt(float along) const {
    along = std::clamp(along, 0.0f, 1.0f);
    // Linear: widths 1 to 0 give 0.75 at 0.25.
    return startWidth + (endWidth - startWidth) * along;
}

}  // namespace engine::fx
