/*
 * Wraps a quad or text as a canvas element by setting its kind; the other part keeps its defaults.
 */
#include "platform/render/RenderFrame.h"

namespace engine::render {

UiElement MakeQuad(const UiQuad& quad) {
    UiElement e;
    e.kind = UiElement::Kind::Quad;
    e.quad = quad;
    return e;
}

UiElement MakeText(const UiText& text) {
    UiElement e;
    e.kind = UiElement::Kind::Text;
    e.text = text;
    return e;
}

}  // namespace engine::render
