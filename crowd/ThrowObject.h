// ThrowObject: the NPC throws its prop at its target: released at the animation's in-between
// event, it spins and flies at 3 units a second to 0.5 above the target, where an NPC target dies
// by a Banana throw. ThrowCoconut: the coconut is let go to physics at the release; the state ends
// with its animation.
#pragma once

#include "crowd/State.h"

namespace dt {

class ThrowObject : public State {
    ENGINE_COMPONENT(ThrowObject, State)
    static void Reflect(engine::TypeBuilder<ThrowObject>& t);
    engine::Ref<engine::Transform> _Target;

    ThrowObject();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void Update() override;
    void AnimationStateInBetweenEvent() override;
    void OnCompleted() override;

private:
    int32_t mAnimationState;
    engine::Ref<engine::Transform> mTargetTransform;
    engine::Ref<engine::GameObject> mHolderGo;
    bool onMidEvent = false;
};

class ThrowCoconut : public State {
    ENGINE_COMPONENT(ThrowCoconut, State)
    ThrowCoconut();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void AnimationStateInBetweenEvent() override;
    void AnimationStateCompleteEvent() override { OnCompleted(); }

private:
    int32_t mAnimationState;
    engine::Ref<HolderInstance> mHolderInstance;
};

}  // namespace dt
