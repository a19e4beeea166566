/*
 * Relays animation events from a model to the CrowdAI found through its parents. Reflect binds
 * each event name to a method, and the method looks up the owner and calls it. Both receivers
 * cache the owner in Start and search again if the reference is empty when an event comes.
 */
#include "crowd/AnimationEventReceiver.h"

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"

namespace dt {

void AnimationEventReceiver::Reflect(engine::TypeBuilder<AnimationEventReceiver>& t) {
    // The string is the name the event arrives under, so renaming a method leaves the clips
    // working only while this string stays the same.
    t.Message("AnimationStateCompleteEvent", &AnimationEventReceiver::AnimationStateCompleteEvent);
    t.Message("AnimationStateInBetweenEvent", &AnimationEventReceiver::AnimationStateInBetweenEvent);
    t.Message("DeathAnimationInBetweenEvent", &AnimationEventReceiver::DeathAnimationInBetweenEvent);
    t.Message("DeathAnimationCompleteEvent", &AnimationEventReceiver::DeathAnimationCompleteEvent);
}

void AnimationEventReceiver::Start() {
    mCrowdAI = gameObject()->GetComponentInParent<CrowdAI>(true);
}

// Returns the cached owner, searching the parents again when the cache is empty, for example when
// an event comes before Start. The result can still be null, so callers test it and drop the
// event.
CrowdAI* AnimationEventReceiver::Owner() {
    if (!mCrowdAI) mCrowdAI = gameObject()->GetComponentInParent<CrowdAI>(true);
    return mCrowdAI.Get();
}

void AnimationEventReceiver::AnimationStateCompleteEvent() {
    if (CrowdAI* c = Owner()) c->AnimationStateCompleteEvent();
}
void AnimationEventReceiver::AnimationStateInBetweenEvent() {
    if (CrowdAI* c = Owner()) c->AnimationStateInBetweenEvent();
}
void AnimationEventReceiver::DeathAnimationInBetweenEvent() {
    if (CrowdAI* c = Owner()) c->DeathAnimationInBetweenEvent();
}
void AnimationEventReceiver::DeathAnimationCompleteEvent() {
    if (CrowdAI* c = Owner()) c->DeathAnimationCompleteEvent();
}

void AnimationEventReceiverParticleEffectsCrowd::Reflect(
    engine::TypeBuilder<AnimationEventReceiverParticleEffectsCrowd>& t) {
    t.Message("GroundSlam", &AnimationEventReceiverParticleEffectsCrowd::GroundSlam);
}

void AnimationEventReceiverParticleEffectsCrowd::Start() {
    mCrowdAI = gameObject()->GetComponentInParent<CrowdAI>(true);
}

void AnimationEventReceiverParticleEffectsCrowd::GroundSlam() {
    if (!mCrowdAI) mCrowdAI = gameObject()->GetComponentInParent<CrowdAI>(true);
    if (CrowdAI* c = mCrowdAI.Get()) c->ShowParticle(Location::CrowdBack);
}

}  // namespace dt
