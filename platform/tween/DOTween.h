// DOTween: the game-facing entry points of the tween module over TweenManager: the frame hook,
// tweens bound to an engine object (killed silently once the object is destroyed, checked through
// its weak handle before every step) and kill by target. Transform shortcuts are in TransformTweens.h.
#pragma once

#include <functional>

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace engine::tween {

class DOTween {
public:
    // A float from getter() to endValue bound to target (may be null: then it lives until it ends).
    static TweenPtr To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float duration);
    // Binds a tween to an object: the object is its target for Kill, and its destruction kills it.
    static TweenPtr SetTarget(const TweenPtr& tween, Object* target);

    // Kills the tweens whose target is target; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object* target);

    // Hooks TweenManager::Update into every World frame (PostUpdate phase "tweens", order 100, after
    // the animators). Safe to call more than once; tween shortcuts call it too.
    static void Install();
};

// The same as DOTween::Install, named like the other modules' registration functions.
inline void RegisterTweenUpdate() {
    DOTween::Install();
}

}  // namespace engine::tween
