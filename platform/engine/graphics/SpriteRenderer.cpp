/*
 * Registers the sprite name, tint and flip flags as fields under the names used for them here.
 */
#include "platform/engine/graphics/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace engine
