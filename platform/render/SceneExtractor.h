// SceneExtractor: builds the frame's description from the current world. Today: every enabled
// camera (in the order they were enabled; the renderer orders them by depth). Renderers, canvases
// and texts join as their components arrive; each is read only while active and enabled.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Trail.h"
#include "platform/render/RenderFrame.h"

namespace engine::render {

class SceneExtractor {
public:
    static void Extract(RenderFrame& frame);
    // Skybox clears to the background colour (no sky is drawn); a culling mask of -1 is every layer.
    static CameraItem FromCamera(const Camera& camera);
    // A trail's points head first; nothing (no points) for a disabled trail.
    static TrailItem FromTrail(const fx::Trail& trail, glm::vec4 startColor, glm::vec4 endColor, int layer);
};

}  // namespace engine::render
