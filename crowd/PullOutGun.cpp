/*
 * Draws the gun once in Start, turns the NPC to its target and reports the gun to the mission
 * system, then lets StepTimer in Update decide when to complete.
 */
#include "crowd/PullOutGun.h"

#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"

namespace dt {

void PullOutGun::Reflect(engine::TypeBuilder<PullOutGun>& t) {
    t.Field("_Target", &PullOutGun::_Target);
    t.Field("_Time", &PullOutGun::_Time);
}

PullOutGun::PullOutGun() : mAnimationState(engine::Animator::StringToHash("PullOutGun")) {}

void PullOutGun::Start() {
    State::Start();
    InstantiateHolder();
    // The field is overwritten with the resolved transform, which may be null; LookAtLevel then
    // leaves the rotation alone.
    _Target = ResolveTarget(_Target.Get());
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    mSource = ai->transform();
    LookAtLevel(mSource.Get(), _Target.Get());
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::GunSpotted, ai->RootObject());
}

void PullOutGun::Update() {
    State::Update();
    if (StepTimer(mTime, _Time)) OnCompleted();
}

}  // namespace dt
