// KnifeAttack: the NPC stabs its target (the hero when empty) at the stab moment of its animation;
// an NPC target stops where it stands. Done after _TotalAttacks stabs (never when negative).
// Raises KnifeSpotted on its first entry. Its object must be named "KnifeAttack" (the knife prop
// checks the name).
#pragma once

#include "crowd/State.h"

namespace dt {

class HeroScript;

class KnifeAttack : public State {
    ENGINE_COMPONENT(KnifeAttack, State)
    static void Reflect(engine::TypeBuilder<KnifeAttack>& t);

    engine::Ref<engine::Transform> _Target;
    int _TotalAttacks = 1;

    KnifeAttack();
    int32_t AnimationState() const override { return mAnimationState; }
    void SetAnimationState(int32_t v) override { mAnimationState = v; }
    void Start() override;
    void AnimationStateInBetweenEvent() override;
    void CheckData(const Report& report_) override;
    int NumberOfTimes() const { return mNumberOfTimes; }

private:
    int32_t mAnimationState;
    int mNumberOfTimes = 0;
    engine::Ref<CrowdAI> mCrowdAI;
    engine::Ref<HeroScript> mHero;
};

}  // namespace dt
