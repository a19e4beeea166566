// UiTweens: tween shortcuts for UI elements and sprite renderers, one line each over To(). Every shortcut
// targets the component (DOTween::Kill(component) stops it) and dies with it; the tween frame hook is
// installed.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Maths.h"
#include "platform/tween/Tween.h"

namespace engine {
class SpriteRenderer;
}
namespace engine::ui {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace engine::ui

namespace engine::tween {

// Alpha of a canvas group, or of an image's or text's colour.
TweenPtr DOFade(ui::CanvasGroup* group, float endAlpha, float duration);
TweenPtr DOFade(ui::Graphic* graphic, float endAlpha, float duration);
// Colour (alpha included) of an image or text.
TweenPtr DOColor(ui::Graphic* graphic, Color endColor, float duration);
// Alpha and colour of a sprite renderer (a sprite in the 3D scene).
TweenPtr DOFade(SpriteRenderer* sprite, float endAlpha, float duration);
TweenPtr DOColor(SpriteRenderer* sprite, Color endColor, float duration);
// Anchored position, its x only (y kept as it is each frame), and size delta of a rect transform.
TweenPtr DOAnchorPos(ui::RectTransform* rect, glm::vec2 endValue, float duration);
TweenPtr DOAnchorPosX(ui::RectTransform* rect, float endX, float duration);
TweenPtr DOSizeDelta(ui::RectTransform* rect, glm::vec2 endValue, float duration);

}  // namespace engine::tween
