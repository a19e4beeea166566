/*
 * Builds tweens that move one property of a UI element or sprite renderer from its current value
 * to an end value. Each shortcut checks its pointer, then hands a small getter and setter to a
 * shared helper, which wraps the component in a weak-style reference, creates the tween through To
 * and tags it with its target. The start value is read when the tween starts, after any delay, not
 * when the shortcut is called.
 */
#include "platform/tween/UiTweens.h"

#include "platform/engine/graphics/SpriteRenderer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/tween/DOTween.h"

namespace engine::tween {

namespace {
// A tween that does nothing, for a missing target (logged), so callers can chain settings.
TweenPtr Nothing(const char* what, float duration) {
    // Animates 0 to 0 through an empty setter, so the caller gets a real handle with the requested
    // duration instead of null. It carries no target, so killing by target does not reach it.
    DT_LOG_ERROR("{} tween without a target", what);
    return To<float>([] { return 0.f; }, [](float) {}, 0.f, duration);
}

// Common path of the shortcuts: T is the component and V the animated value, which needs a Lerp
// overload in Tween.h. The target must not be null here; callers check first.
template <class T, class V>
TweenPtr On(T* target, std::function<V(T*)> get, std::function<void(T*, V)> set, V end, float duration) {
    DOTween::Install();
    Ref<T> ref(target);
    // Both lambdas hold the Ref and not the raw pointer, so a component destroyed in the meantime
    // is read as a zero value and not written at all.
    TweenPtr tw = To<V>([ref, get]() -> V { return ref ? get(ref.Get()) : V{}; },
                        [ref, set](V v) {
                            if (T* t = ref.Get()) set(t, v);
                        },
                        end, duration);
    return DOTween::SetTarget(tw, target);
}
}  // namespace

TweenPtr DOFade(ui::CanvasGroup* g, float end, float d) {
    if (!g) return Nothing("DOFade", d);
    return On<ui::CanvasGroup, float>(
        g, [](ui::CanvasGroup* c) { return c->alpha(); }, [](ui::CanvasGroup* c, float v) { c->SetAlpha(v); },
        end, d);
}

TweenPtr DOFade(ui::Graphic* g, float end, float d) {
    if (!g) return Nothing("DOFade", d);
    // Only the alpha channel is written, so red, green and blue can be changed by other code
    // meanwhile. From alpha 1 to 0, an eased progress of 0.25 sets 0.75.
    return On<ui::Graphic, float>(
        g, [](ui::Graphic* c) { return c->color.a; }, [](ui::Graphic* c, float v) { c->color.a = v; }, end,
        d);
}

namespace {
// Colour as a vector, so one tween moves all four channels.
template <class C>
TweenPtr ColorOn(C* c, Color end, float d) {
    return On<C, glm::vec4>(
        c, [](C* x) { return glm::vec4(x->color.r, x->color.g, x->color.b, x->color.a); },
        [](C* x, glm::vec4 v) {
            // Replaces the whole colour, alpha included. If a fade runs on the same component,
            // both write alpha and the one stepped later in the frame wins.
            x->color = {v.x, v.y, v.z, v.w};
        },
        glm::vec4(end.r, end.g, end.b, end.a), d);
}
}  // namespace

TweenPtr DOColor(ui::Graphic* g, Color end, float d) {
    if (!g) return Nothing("DOColor", d);
    return ColorOn(g, end, d);
}

TweenPtr DOFade(SpriteRenderer* s, float end, float d) {
    if (!s) return Nothing("DOFade", d);
    return On<SpriteRenderer, float>(
        s, [](SpriteRenderer* c) { return c->color.a; }, [](SpriteRenderer* c, float v) { c->color.a = v; },
        end, d);
}

TweenPtr DOColor(SpriteRenderer* s, Color end, float d) {
    if (!s) return Nothing("DOColor", d);
    return ColorOn(s, end, d);
}

TweenPtr DOAnchorPos(ui::RectTransform* r, glm::vec2 end, float d) {
    if (!r) return Nothing("DOAnchorPos", d);
    return On<ui::RectTransform, glm::vec2>(
        r, [](ui::RectTransform* t) { return t->anchoredPosition(); },
        [](ui::RectTransform* t, glm::vec2 v) { t->SetAnchoredPosition(v); }, end, d);
}

TweenPtr DOAnchorPosX(ui::RectTransform* r, float end, float d) {
    if (!r) return Nothing("DOAnchorPosX", d);
    // Reads and writes x alone; a tween over the full vector would put y back to its own
    // interpolated value each frame.
    return On<ui::RectTransform, float>(
        r, [](ui::RectTransform* t) { return t->anchoredPosition().x; },
        [](ui::RectTransform* t, float v) { t->SetAnchoredPositionX(v); }, end, d);
}

TweenPtr DOSizeDelta(ui::RectTransform* r, glm::vec2 end, float d) {
    if (!r) return Nothing("DOSizeDelta", d);
    return On<ui::RectTransform, glm::vec2>(
        r, [](ui::RectTransform* t) { return t->sizeDelta(); },
        [](ui::RectTransform* t, glm::vec2 v) { t->SetSizeDelta(v); }, end, d);
}

}  // namespace engine::tween
