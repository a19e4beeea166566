// AnimationEventReceiver: on the model whose clips raise the NPC's animation events; passes each
// to the CrowdAI above it. AnimationEventReceiverParticleEffectsCrowd: the "GroundSlam" event.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace dt {

class CrowdAI;

class AnimationEventReceiver : public engine::Component {
    ENGINE_COMPONENT(AnimationEventReceiver, engine::Component)
    static void Reflect(engine::TypeBuilder<AnimationEventReceiver>& t);
    void Start() override;
    void AnimationStateCompleteEvent();
    void AnimationStateInBetweenEvent();
    void DeathAnimationInBetweenEvent();
    void DeathAnimationCompleteEvent();

private:
    CrowdAI* Owner();
    engine::Ref<CrowdAI> mCrowdAI;
};

class AnimationEventReceiverParticleEffectsCrowd : public engine::Component {
    ENGINE_COMPONENT(AnimationEventReceiverParticleEffectsCrowd, engine::Component)
    static void Reflect(engine::TypeBuilder<AnimationEventReceiverParticleEffectsCrowd>& t);
    void Start() override;
    void GroundSlam();

private:
    engine::Ref<CrowdAI> mCrowdAI;
};

}  // namespace dt
