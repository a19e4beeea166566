// TweenManager: steps every live tween once a frame. The frame loop calls Update after the
// components' Update hooks and before their LateUpdate hooks, with the scaled and the unscaled frame
// time; a tween set to independent update uses the unscaled one.
#pragma once

#include "platform/tween/Tween.h"

namespace engine::tween {

class TweenManager {
public:
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Kills every tween whose target is target; returns how many.
    static int Kill(const void* target, bool complete = false);
    static void KillAll(bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const void* target);

    // Tween creation registers here; not for game code.
    static void Add(TweenPtr t);
};

}  // namespace engine::tween
