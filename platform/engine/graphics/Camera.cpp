/*
 * Keeps a list of enabled cameras per world and leaves the projection maths to CameraProjection.
 * OnEnable and OnDisable maintain the list that main() and allCameras() read. No projection is
 * cached: each size, aspect or point query builds a new one from the transform and fields.
 */
#include "platform/engine/graphics/Camera.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/WorldLocal.h"

namespace engine {
namespace {
// Raw pointers, so a camera must pass through OnDisable before it is destroyed.
struct EnabledCameras {
    std::vector<Camera*> items;
};
}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main() {
    auto cams = WorldLocal<EnabledCameras>::Find();
    if (!cams) return nullptr;
    for (Camera* c : cams->items)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    auto cams = WorldLocal<EnabledCameras>::Find();
    // Returns a copy, so a caller may enable or disable cameras while walking it.
    return cams ? cams->items : std::vector<Camera*>{};
}

int Camera::pixelWidth() const {
    return projection().pixelWidth();
}
int Camera::pixelHeight() const {
    return projection().pixelHeight();
}
float Camera::aspect() const {
    return projection().aspect();
}

// The pixel size overrides stay 0, so the size comes from the Screen: 1920 by 1080 gives an aspect
// of about 1.78.
CameraProjection Camera::projection() const {
    CameraProjection p;
    p.position = transform()->position();
    p.rotation = transform()->rotation();
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    return p;
}

void Camera::OnEnable() {
    WorldLocal<EnabledCameras>::Get()->items.push_back(this);
}

void Camera::OnDisable() {
    // Erasing keeps the others in order, which decides the camera main() picks next.
    if (auto cams = WorldLocal<EnabledCameras>::Find()) std::erase(cams->items, this);
}

void RegisterCameraComponents() {
    ComponentRegistry::Register<Camera>();
}

}  // namespace engine
