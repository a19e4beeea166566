#include "platform/engine/graphics/CameraProjection.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"

namespace engine {

namespace {

// Keeps the projection finite for degenerate field-of-view values instead of producing NaN.
float TanHalfFov(float fovDegrees) {
    float fov = std::clamp(std::isfinite(fovDegrees) ? fovDegrees : 60.0f, 1e-3f, 179.0f);
    return std::tan(glm::radians(fov) * 0.5f);
}

// A point exactly in the camera plane has no projection; a tiny depth of the same sign keeps the
// result finite (far off screen) rather than infinite or NaN.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    if (std::abs(z) >= kMin) return z;
    return z < 0.0f ? -kMin : kMin;
}

}  // namespace

int CameraProjection::pixelWidth() const {
    return pixelWidthOverride > 0 ? pixelWidthOverride : Screen::width();
}
int CameraProjection::pixelHeight() const {
    return pixelHeightOverride > 0 ? pixelHeightOverride : Screen::height();
}
float CameraProjection::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

glm::vec3 CameraProjection::forward() const {
    return rotation * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 CameraProjection::worldToCameraMatrix() const {
    // Camera space keeps +X right and +Y up but looks down -Z, as OpenGL expects.
    glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(camToWorld);
}

glm::mat4 CameraProjection::projectionMatrix() const {
    float fov = 2.0f * std::atan(TanHalfFov(fieldOfView));
    return glm::perspective(fov, aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 CameraProjection::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec3 local = glm::inverse(rotation) * (world - position);
    float tanHalf = TanHalfFov(fieldOfView);
    float z = SafeDepth(local.z);
    // Dividing by the signed depth mirrors points behind the camera, as a clip-space divide does.
    float ndcX = local.x / (z * tanHalf * aspect());
    float ndcY = local.y / (z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, local.z};
}

glm::vec3 CameraProjection::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 CameraProjection::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float tanHalf = TanHalfFov(fieldOfView);
    float z = viewport.z;
    glm::vec3 local{(viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * z,
                    (viewport.y * 2.0f - 1.0f) * tanHalf * z, z};
    return position + rotation * local;
}

glm::vec3 CameraProjection::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 CameraProjection::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}

glm::vec3 CameraProjection::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Ray CameraProjection::ViewportPointToRay(const glm::vec3& viewport) const {
    glm::vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    glm::vec3 onFar = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f});
    return Ray(onNear, onFar - position);
}

Ray CameraProjection::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
