/*
 * Registers the render component types with the component registry.
 */
#include "platform/engine/graphics/GraphicsModule.h"

#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/SpriteRenderer.h"
#include "platform/engine/graphics/TextMesh.h"

namespace engine {

// Has no guard of its own, so repeated calls rely on ComponentRegistry::Register accepting a type
// it already holds.
void RegisterGraphicsComponents() {
    ComponentRegistry::Register<Renderer>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<TextMesh>();
}

}  // namespace engine
