// ImageFill: the visible part of a filled UI image as triangles, with texture coordinates over
// the full rect. Horizontal and vertical fills cut the rect; radial fills sweep from the origin
// edge or corner around the centre (Radial360), an edge midpoint (Radial180) or a corner (Radial90).
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace engine::render {

struct FillVertex {
    glm::vec2 position;
    glm::vec2 uv;  // 0..1 over the rect, v = 0 at the bottom
};

class ImageFill {
public:
    // Triangles (three vertices each). An amount at or below 0 gives none; NaN counts as 0.
    static std::vector<FillVertex> Triangles(const UiQuad& quad);
};

}  // namespace engine::render
