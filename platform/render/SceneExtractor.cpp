#include "platform/render/SceneExtractor.h"

#include "platform/engine/GameObject.h"

namespace engine::render {

CameraItem SceneExtractor::FromCamera(const Camera& camera) {
    CameraItem c;
    c.projection = camera.projection();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            c.clear = CameraClear::SolidColor;
            break;
        case CameraClearFlags::Depth:
            c.clear = CameraClear::DepthOnly;
            break;
        case CameraClearFlags::Nothing:
            c.clear = CameraClear::Nothing;
            break;
    }
    const Color& b = camera.backgroundColor;
    c.background = {b.r, b.g, b.b, 1.0f};
    c.depth = camera.depth;
    c.cullingMask = static_cast<uint32_t>(camera.cullingMask);
    return c;
}

TrailItem SceneExtractor::FromTrail(const fx::Trail& trail, glm::vec4 startColor, glm::vec4 endColor,
                                    int layer) {
    TrailItem t;
    t.startWidth = trail.WidthAt(0.0f);
    t.endWidth = trail.WidthAt(1.0f);
    t.startColor = startColor;
    t.endColor = endColor;
    t.layer = layer;
    if (!trail.enabled) return t;
    const auto& pts = trail.points();
    t.points.reserve(pts.size());
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) t.points.push_back(it->position);
    return t;
}

void SceneExtractor::Extract(RenderFrame& frame) {
    for (Camera* cam : Camera::allCameras())
        if (cam && cam->isActiveAndEnabled()) frame.cameras.push_back(FromCamera(*cam));
}

}  // namespace engine::render
