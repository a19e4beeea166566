// TextMesh: text drawn in the 3D scene. Its object's MeshRenderer (added at creation when missing)
// carries the draw state, e.g. the sorting order.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TextAnchor.h"

namespace engine {

class TextMesh : public Component {
    ENGINE_COMPONENT(TextMesh, Component)
    static void Reflect(TypeBuilder<TextMesh>& t);

    std::string text;
    Color color = Color::white();
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;

    void Awake() override;
};

}  // namespace engine
