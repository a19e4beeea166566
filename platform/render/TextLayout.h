// TextLayout: places the glyphs of a styled string in a rectangle: line breaks, word wrap at the
// rect width, the nine alignments and line spacing. Pure geometry over a FontAtlas's metrics, in
// a y-up space (screen pixels for UI, local units for 3D texts).
#pragma once

#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RichText.h"

namespace engine::render {

struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom-left and top-right
    float u0, v0, u1, v1;  // v0 at the bottom edge
    glm::vec4 color;
};

struct TextBlock {
    const std::vector<StyledChar>* chars = nullptr;
    Rect rect;
    float fontSize = 14;  // em size in the output's units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

class TextLayout {
public:
    static std::vector<GlyphQuad> Layout(const FontAtlas& atlas, const TextBlock& block);
    // The number of lines after breaking and wrapping.
    static int LineCount(const FontAtlas& atlas, const TextBlock& block);
};

}  // namespace engine::render
