// CanvasScaler: sets its root canvas's scale factor from the screen size, so UI authored for one
// resolution keeps its proportions on others. ConstantPixelSize uses its own scaleFactor;
// ScaleWithScreenSize compares the screen with referenceResolution: MatchWidthOrHeight blends the
// width and height ratios logarithmically by matchWidthOrHeight (0 width, 1 height), Expand takes
// the smaller ratio (the whole reference fits), Shrink the larger. The canvas applies it whenever
// it lays out (every hit test and every drawn frame), so a resized window rescales at once.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_ENUM(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
ENGINE_ENUM(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")

class CanvasScaler : public Component {
    ENGINE_COMPONENT(CanvasScaler, Component)
    static void Reflect(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.f;
    glm::vec2 referenceResolution{800.f, 600.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;

    // The scale factor this scaler gives on a screen of that size; 1 for unusable settings (logged
    // once per scaler by Handle).
    float ScaleFor(glm::vec2 screen) const;
    // Sets the canvas's scale factor for the current screen (root canvases only).
    void Handle();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool mWarned = false;
};

}  // namespace engine::ui
