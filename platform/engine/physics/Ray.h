// Ray: an origin and a unit direction, shared by the camera maths and the physics queries.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised here so every query can rely on unit length; a zero or
    // non-finite direction is kept as given and the queries reject it.
    Ray(const glm::vec3& origin_, const glm::vec3& direction_);

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
    bool IsValid() const;
};

}  // namespace engine
