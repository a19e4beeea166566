/*
 * Ties tweens to engine objects and to the World frame. Binding stores the object as the tween's
 * target plus a liveness test, and kill and query calls go on to TweenManager.
 */
#include "platform/tween/DOTween.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {

TweenPtr DOTween::To(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                     float endValue, float duration) {
    Install();
    TweenPtr t = tween::To<float>(std::move(getter), std::move(setter), endValue, duration);
    // A null target must skip SetTarget, as its empty handle would make the tween count as dead on
    // its first step.
    return target ? SetTarget(t, target) : t;
}

TweenPtr DOTween::SetTarget(const TweenPtr& tween, Object* target) {
    if (!tween) return tween;
    Ref<Object> ref(target);
    return tween->SetTarget(target, [ref] { return ref.Get() != nullptr; });
}

int DOTween::Kill(const Object* target, bool complete) {
    return target ? TweenManager::Kill(target, complete) : 0;
}

void DOTween::KillAll(bool complete) {
    TweenManager::KillAll(complete);
}

bool DOTween::IsTweening(const Object* target) {
    return target && TweenManager::IsTweening(target);
}

void DOTween::Install() {
    static bool installed = false;
    // The static flag keeps a second call from adding a second hook, which would step tweens twice
    // a frame.
    if (installed) return;
    installed = true;
    World::AddPhaseHook(
        Phase::PostUpdate, "tweens", [] { TweenManager::Update(Time::deltaTime, Time::unscaledDeltaTime); },
        100);
}

}  // namespace engine::tween
