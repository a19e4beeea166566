// Registration of the render-state component types (Renderer, MeshFilter, MeshRenderer,
// SpriteRenderer, TextMesh) so content can create them by name. Idempotent.
#pragma once

namespace engine {

void RegisterGraphicsComponents();

}  // namespace engine
