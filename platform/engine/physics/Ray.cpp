/*
 * Normalises ray directions on construction and checks rays before use.
 */
#include "platform/engine/physics/Ray.h"

#include <cmath>

namespace engine {

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Ray::Ray(const glm::vec3& origin_, const glm::vec3& direction_) : origin(origin_), direction(direction_) {
    float len = glm::length(direction_);
    // A direction like 1e30 overflows the length to infinity, so it stays unnormalised and IsValid
    // rejects it.
    if (std::isfinite(len) && len > 1e-12f) direction = direction_ / len;
}

bool Ray::IsValid() const {
    if (!Finite(origin) || !Finite(direction)) return false;
    return std::abs(glm::length(direction) - 1.0f) < 1e-3f;
}

}  // namespace engine
