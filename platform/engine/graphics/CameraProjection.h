// CameraProjection: the maths of a perspective camera, without the component. A camera looks along
// its local +Z, with local +X to the right of the screen and local +Y up. Screen points are in
// pixels from the bottom-left corner, viewport points in 0..1 over the full screen; in both the z
// value is the depth along the camera's forward axis in world units (negative behind the camera).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/physics/Ray.h"

namespace engine {

class CameraProjection {
public:
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Target size in pixels; 0 means the current Screen size (read at each call).
    int pixelWidthOverride = 0;
    int pixelHeightOverride = 0;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height

    glm::vec3 forward() const;
    glm::mat4 worldToCameraMatrix() const;  // right-handed view matrix (looks down -Z in view space)
    glm::mat4 projectionMatrix() const;     // OpenGL clip space

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // Rays start on the near plane and run from the camera through the point; z is ignored.
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
};

}  // namespace engine
