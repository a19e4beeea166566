// MeshRenderer: draws its object's MeshFilter mesh with its material. `color` is the authored
// colour: at creation a renderer without a material takes the shared material of that colour, so
// copies of one template share one material until one of them calls material().
#pragma once

#include "platform/engine/graphics/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    ENGINE_COMPONENT(MeshRenderer, Renderer)
    static void Reflect(TypeBuilder<MeshRenderer>& t);
    // Out of line, so the factory's `new T()` runs the member initialisers without clearing the
    // whole block first (as a defaulted constructor would have it).
    MeshRenderer();

    Color color = Color::white();

    void Awake() override;
};

}  // namespace engine
