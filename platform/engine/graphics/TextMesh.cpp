/*
 * Registers the text fields and, at Awake, limits the text's length and makes sure a renderer
 * exists.
 */
#include "platform/engine/graphics/TextMesh.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/MeshRenderer.h"

namespace engine {

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
    t.Field("text", &TextMesh::text);
    t.Field("color", &TextMesh::color);
    t.Field("fontSize", &TextMesh::fontSize);
    t.Field("characterSize", &TextMesh::characterSize);
    t.Field("anchor", &TextMesh::anchor);
}

void TextMesh::Awake() {
    if (text.size() > 65536) text.resize(65536);
    // A renderer already on the object is kept, so the text doesn't gain a second one.
    if (!GetComponent<Renderer>()) gameObject()->AddComponent<MeshRenderer>();
}

}  // namespace engine
