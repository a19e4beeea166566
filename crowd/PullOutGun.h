// PullOutGun: the NPC draws a gun and faces its target (the hero when empty) for _Time seconds
// (untimed when negative); raises GunSpotted on its first entry.
#pragma once

#include "crowd/State.h"

namespace dt {

class PullOutGun : public State {
    ENGINE_COMPONENT(PullOutGun, State)
    static void Reflect(engine::TypeBuilder<PullOutGun>& t);
    engine::Ref<engine::Transform> _Target;
    float _Time = 5;

    PullOutGun();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;

private:
    int32_t mAnimationState;
    float mTime = 0;
    engine::Ref<engine::Transform> mSource;
};

}  // namespace dt
