/*
 * Gives a renderer its colour's shared material at Awake, unless a material was set before then.
 */
#include "platform/engine/graphics/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() = default;

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("color", &MeshRenderer::color);
}

void MeshRenderer::Awake() {
    if (!sharedMaterial()) SetSharedMaterial(Material::Shared(color));
}

}  // namespace engine
