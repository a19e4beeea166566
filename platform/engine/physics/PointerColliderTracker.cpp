/*
 * Remembers which collider a pointer press landed on and decides at release which events it gets.
 * The state between calls is mPressed, set by each press and cleared by release or Cancel.
 */
#include "platform/engine/physics/PointerColliderTracker.h"

namespace engine::physics {

ColliderId PointerColliderTracker::PointerDown(const PhysicsWorld& world, const Ray& ray, float maxDistance,
                                               int layerMask) {
    RaycastHit hit;
    mPressed = world.Raycast(ray, hit, maxDistance, layerMask) ? hit.collider : ColliderId{};
    return mPressed;
}

PointerColliderTracker::Release PointerColliderTracker::PointerUp(const PhysicsWorld& world, const Ray& ray,
                                                                  float maxDistance, int layerMask) {
    Release r;
    ColliderId pressed = Pressed(world);
    // Cleared before the early return, so a second release without a new press reports nothing.
    mPressed = ColliderId{};
    if (!pressed) return r;
    r.up = pressed;
    RaycastHit hit;
    // The release ray must hit the same collider.
    if (world.Raycast(ray, hit, maxDistance, layerMask) && hit.collider == pressed) r.upAsButton = pressed;
    return r;
}

ColliderId PointerColliderTracker::Pressed(const PhysicsWorld& world) const {
    return world.IsAlive(mPressed) ? mPressed : ColliderId{};
}

}  // namespace engine::physics
