/*
 * Creates an object named after its primitive, adds the mesh and renderer, and raises the event
 * last, so listeners find both components in place.
 */
#include "platform/engine/graphics/Primitive.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/MeshRenderer.h"

namespace engine {

GameObject* Primitive::Create(PrimitiveType type) {
    // Checked before the object exists, so an unknown type leaves nothing behind.
    if (!Mesh::Primitive(type)) {
        DT_LOG_ERROR("CreatePrimitive: unknown primitive type {}", int(type));
        return nullptr;
    }
    GameObject* go = GameObject::Create(Mesh::PrimitiveName(type));
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(type));
    go->AddComponent<MeshRenderer>();
    OnPrimitiveCreated.Raise(go, type);
    return go;
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type) {
    return Primitive::Create(type);
}

}  // namespace engine
