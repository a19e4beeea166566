// PointerColliderTracker: pointer presses on 3D colliders. The caller casts the main camera's ray
// through the pointer on press and on release; "down" goes to the collider under the press, "up" to
// the collider that was pressed, and "up as button" to it only when the release is over the same
// collider. It is driven from input handling, not the fixed step, so it works at time scale 0, and
// it does not look at the UI.
#pragma once

#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Ray.h"

namespace engine::physics {

class PointerColliderTracker {
public:
    struct Release {
        ColliderId up;          // the pressed collider, while it still exists
        ColliderId upAsButton;  // the same, only when released over it
    };

    // Returns the collider pressed (none when the ray hits nothing). Ignore-raycast layer excluded
    // by the default mask; triggers follow the world's queriesHitTriggers.
    ColliderId PointerDown(const PhysicsWorld& world, const Ray& ray, float maxDistance,
                           int layerMask = LayerMask::kDefaultRaycastLayers);
    Release PointerUp(const PhysicsWorld& world, const Ray& ray, float maxDistance,
                      int layerMask = LayerMask::kDefaultRaycastLayers);
    // The collider held down since the last press, if it still exists.
    ColliderId Pressed(const PhysicsWorld& world) const;
    void Cancel() { mPressed = ColliderId{}; }

private:
    ColliderId mPressed;
};

}  // namespace engine::physics
