/*
 * Runs a stabbing state: Start settles who is attacked, and each stab event from the clip passes
 * damage to that party and counts towards the end.
 */
#include "crowd/KnifeAttack.h"

#include "crowd/CrowdAI.h"
#include "gameplay/HeroScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void KnifeAttack::Reflect(engine::TypeBuilder<KnifeAttack>& t) {
    t.Field("_Target", &KnifeAttack::_Target);
    t.Field("_TotalAttacks", &KnifeAttack::_TotalAttacks);
}

KnifeAttack::KnifeAttack() : mAnimationState(engine::Animator::StringToHash("KnifeAttack")) {}

void KnifeAttack::Start() {
    State::Start();
    InstantiateHolder();
    if (!_Target) {
        mHero = HeroScript::Instance();
        _Target = mHero ? mHero->transform() : nullptr;
    } else {
        // The given target may be any object above or at an NPC's controller; from here on _Target
        // is the controller itself, so facing and damage concern the same NPC.
        mCrowdAI = _Target->gameObject()->GetComponentInChildren<CrowdAI>(true);
        _Target = mCrowdAI ? mCrowdAI->transform() : nullptr;
        if (mCrowdAI && mCrowdAI->Agent()) mCrowdAI->Agent()->speed = 0;
    }
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    LookAtLevel(ai->transform(), _Target.Get());
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(MissionManager::MissionEvent::KnifeSpotted, ai->RootObject());
}

void KnifeAttack::AnimationStateInBetweenEvent() {
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    ++mNumberOfTimes;
    if (CrowdAI* victim = mCrowdAI.Get()) {
        victim->ReceivedKnifeAttack(false, ai->Damage());
        ai->ShowParticle(Location::CrowdKnife);
    } else if (HeroScript* hero = mHero.Get()) {
        hero->ReceivedKnifeAttack(ai->Damage());
        ai->ShowParticle(Location::CrowdKnife);
    }
    // With _TotalAttacks 2 the first event counts 1 and goes on, the second counts 2 and
    // completes. With 0 the first event already completes, as 1 >= 0.
    if (mNumberOfTimes >= _TotalAttacks && _TotalAttacks >= 0) OnCompleted();
}

void KnifeAttack::CheckData(const Report& report_) {
    State::CheckData(report_);
    if (name() != "KnifeAttack") report_("its object must be named KnifeAttack for the knife prop to stab");
    // Clearing the target here sends Start down its hero branch; otherwise it would find no
    // controller and leave nobody to stab.
    if (_Target && !_Target->gameObject()->GetComponentInChildren<CrowdAI>(true)) {
        report_("target '" + _Target->gameObject()->name + "' has no NPC controller; the hero is the target");
        _Target = nullptr;
    }
}

}  // namespace dt
