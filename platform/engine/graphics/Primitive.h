// Primitive: objects made of one primitive mesh, as GameObject::CreatePrimitive returns them: a
// MeshFilter, a MeshRenderer with the default white material and, when the physics components are
// linked in, the matching collider. The physics side adds it from OnPrimitiveCreated, so this layer
// does not depend on it.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/graphics/Mesh.h"

namespace engine {

class GameObject;

class Primitive {
public:
    static GameObject* Create(PrimitiveType type);
    // Raised for each created primitive, before Create returns.
    static inline Event<GameObject*, PrimitiveType> OnPrimitiveCreated;
};

}  // namespace engine
