// Canvas: the root of a UI tree. Screen-space canvases cover the screen: their rectangle is the
// screen size divided by the scale factor, and their elements live in screen pixels (world x, y =
// screen x, y), whether the canvas is an overlay or names a camera. World-space canvases are placed
// by their own transform and are hit through their event camera. Root canvases are hit-tested in
// sort order (overlays first, then higher sortingOrder first).
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/graphics/Camera.h"

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
ENGINE_ENUM(RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas, Component)
    static void Reflect(TypeBuilder<Canvas>& t);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // the event camera of camera and world-space canvases
    float scaleFactor = 1.f;
    int sortingOrder = 0;
    float planeDistance = 100.f;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera given to raycast filters; null for overlays or when none is set.
    const CameraProjection* eventCamera() const;
    RectTransform* rectTransform() const;

    // Screen-space root canvases take the screen's size (scaled as their enabled CanvasScaler
    // says); then every rect below is brought up to date.
    void UpdateLayout();

    // Enabled root canvases, in hit-test order.
    static std::vector<Canvas*> RootCanvasesInOrder();
    // Runs the layout groups and updates every enabled canvas (the event system does this first).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable CameraProjection mEventProjection;  // the camera's projection at the last ask
};

}  // namespace engine::ui
