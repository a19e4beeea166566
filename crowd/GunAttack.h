// GunAttack: the NPC shoots at its target (the hero when empty): a bullet at the end of every
// shooting animation, the next animation 2 s later, done after _TotalShoots arrivals (never when
// negative). Raises BulletFired on its first entry. Each entry waits a part of the pause (its own),
// standing, before its first animation, so shooters that enter together do not fire together.
#pragma once

#include "crowd/State.h"

namespace dt {

class Gun;

class GunAttack : public State {
    ENGINE_COMPONENT(GunAttack, State)
    static void Reflect(engine::TypeBuilder<GunAttack>& t);

    engine::Ref<engine::Transform> _Target;
    int _TotalShoots = 3;
    float delay = 2;

    GunAttack();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void AnimationStateCompleteEvent() override;
    void OnBulletReached() override;
    void CheckData(const Report& report_) override;
    int NumberOfTimes() const { return mNumberOfTimes; }

private:
    void Reset() {
        startTimer = false;
        timer = 0;
    }
    void WaitBeforeFirstShot();
    int32_t mAnimationState;
    int mNumberOfTimes = 0;
    int mWaitingEntry = -1;  // the entry whose first wait is drawn
    engine::Ref<Gun> mGun;
    float timer = 0;
    bool startTimer = false;
};

}  // namespace dt
