/*
 * Turns a screen point into a ray, meets it with the rectangle's plane and converts the hit to
 * local space. The local-point and containment tests build on that plane hit and fail when it
 * does; output arguments are written only on success.
 */
#include "platform/engine/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
bool InWorldSpace(const RectTransform* rect) {
    const Canvas* c = rect->GetComponentInParent<Canvas>(true);
    // The root canvas decides the mode, not the nearest one; a rectangle outside any canvas counts
    // as screen space.
    return c && c->rootCanvas()->renderMode == RenderMode::WorldSpace;
}
}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, glm::vec2 sp,
                                                              const CameraProjection* cam, glm::vec3& out) {
    if (!rect) return false;
    Ray ray;
    if (InWorldSpace(rect)) {
        if (!cam) return false;
        ray = cam->ScreenPointToRay({sp.x, sp.y, 0});
    } else {
        // World x, y are screen pixels here, so the ray runs straight along +z and the camera is
        // ignored.
        ray = Ray({sp.x, sp.y, -10000.f}, {0, 0, 1});
    }
    glm::vec3 origin = rect->position();
    glm::vec3 normal = rect->rotation() * glm::vec3(0, 0, -1);
    float denom = glm::dot(normal, ray.direction);
    // A ray nearly parallel to the plane has no usable hit, and the division below needs a
    // denominator away from zero.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = glm::dot(origin - ray.origin, normal) / denom;
    // A negative t means the plane lies behind the ray's start.
    if (!std::isfinite(t) || t < 0) return false;
    out = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 sp,
                                                              const CameraProjection* cam, glm::vec2& local) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
    glm::vec3 l = rect->InverseTransformPoint(world);
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 sp,
                                                        const CameraProjection* cam) {
    glm::vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, sp, cam, local) && rect->rect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const CameraProjection* cam, glm::vec3 p) {
    if (!cam) return {p.x, p.y};
    glm::vec3 s = cam->WorldToScreenPoint(p);
    return {s.x, s.y};
}

}  // namespace engine::ui
