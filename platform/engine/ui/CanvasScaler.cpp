/*
 * Computes a root canvas's scale factor from the screen size and stores it on the canvas.
 * Canvas::UpdateLayout calls Handle before it reads the factor, so enabling the scaler just asks
 * for a layout. Disabling puts the factor back to 1 and lays out again.
 */
#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"

namespace engine::ui {

namespace {
bool Usable(float v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return Usable(scaleFactor) ? scaleFactor : 1.f;
    // Rejecting zero, negative and non-finite sizes keeps the divisions and logarithms below
    // finite.
    if (!Usable(referenceResolution.x) || !Usable(referenceResolution.y) || !Usable(screen.x) ||
        !Usable(screen.y))
        return 1.f;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // With a 1600x600 screen and an 800x600 reference, sx is 2 and sy is 1: Expand gives
            // 1, Shrink gives 2.
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.f, 1.f) : 0.f;
    // Blending logarithms gives a geometric mean, so doubling one axis and halving the other
    // cancel out at match 0.5; sx 2 and sy 1 give about 1.41 there.
    return std::exp2((1.f - match) * std::log2(sx) + match * std::log2(sy));
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
    const bool usable = uiScaleMode == ScaleMode::ConstantPixelSize
                            ? Usable(scaleFactor)
                            : Usable(referenceResolution.x) && Usable(referenceResolution.y);
    // Handle runs on each layout, so the flag limits the warning to once per scaler.
    if (!usable && !mWarned) {
        mWarned = true;
        DT_LOG_WARNING(
            "ui: canvas scaler on '{}' has an unusable scale factor or reference resolution, "
            "scale 1 used",
            gameObject()->name);
    }
    canvas->scaleFactor =
        ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void CanvasScaler::OnEnable() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->UpdateLayout();  // applies the scale
}

void CanvasScaler::OnDisable() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    // Must come before UpdateLayout, which sizes the rect from this factor.
    canvas->scaleFactor = 1.f;
    canvas->UpdateLayout();
}

}  // namespace engine::ui
