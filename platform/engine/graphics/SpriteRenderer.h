// SpriteRenderer: a named sprite drawn flat with a tint colour.
#pragma once

#include "platform/engine/graphics/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
    ENGINE_COMPONENT(SpriteRenderer, Renderer)
    static void Reflect(TypeBuilder<SpriteRenderer>& t);
    SpriteRenderer() = default;

    AssetRef sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
