// SceneExtractor: builds the frame's description from the current world: enabled cameras, mesh
// and sprite renderers, 3D texts, and every enabled root canvas with its images and texts in
// hierarchy order. Only what is active and enabled is read.
#pragma once

#include "platform/engine/fx/Trail.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/render/RenderFrame.h"

namespace engine::render {

class SceneExtractor {
public:
    static void Extract(RenderFrame& frame);
    // Skybox clears to the background colour (no sky is drawn); a culling mask of -1 is every layer.
    static CameraItem FromCamera(const Camera& camera);
    // A trail's points head first; nothing (no points) for a disabled trail.
    static TrailItem FromTrail(const fx::Trail& trail, glm::vec4 startColor, glm::vec4 endColor, int layer);

    // A text mesh's line height in world units per font-size unit and character size.
    static constexpr float kTextMeshUnitsPerPoint = 0.1f;
    static constexpr int kTextMeshDefaultFontSize = 13;
};

}  // namespace engine::render
