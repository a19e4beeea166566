// UiGeometry: the screen-side shaping of UI triangles before they are batched: a picture fitted
// into its rect keeping its aspect, a turn about the rect's centre and the cut at a clip rectangle
// (a scroll view's viewport), so clipped and turned elements still share one draw call.
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace engine::render {

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

class UiGeometry {
public:
    // The largest rect of the picture's aspect (width / height) centred in r; r itself for a
    // non-positive or non-finite aspect.
    static Rect FitAspect(const Rect& r, float aspect);
    // Turns the triangles (three vertices each) about centre, then cuts them at the clip rect;
    // texture coordinates and colours are interpolated along the cut.
    static void Place(std::vector<UiVertex>& triangles, const UiPlacement& place, glm::vec2 centre);
};

}  // namespace engine::render
