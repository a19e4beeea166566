/*
 * Plays both sides of a hostage scene as separate timed states. The captor's state waits, hurts
 * the hostage and then completes; the knife version changes just the animation and the kind of
 * hit. The hostage's state shrinks its agent's radius to zero, moves the model into the hold, and
 * gives the radius back when it completes or receives a mission event. Neither side signals the
 * other: each runs on its own timer, and they meet only in the captor's hit.
 */
#include "crowd/HoldingHostage.h"

#include "crowd/CostumeConfig.h"
#include "crowd/CrowdAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

void HoldingHostageGun::Reflect(engine::TypeBuilder<HoldingHostageGun>& t) {
    t.Field("_Time", &HoldingHostageGun::_Time);
    t.Field("_Target", &HoldingHostageGun::_Target);
}

HoldingHostageGun::HoldingHostageGun()
    : mAnimationState(engine::Animator::StringToHash("HoldingHostageGun")) {}
HoldingHostageKnife::HoldingHostageKnife() {
    // The base constructor has already stored the gun animation, so this assignment replaces it.
    mAnimationState = engine::Animator::StringToHash("HoldingHostageKnife");
}

void HoldingHostageGun::Start() {
    State::Start();
    InstantiateHolder();
}

void HoldingHostageGun::Update() {
    State::Update();
    if (StepTimer(mTime, _Time)) OnCompleted();
}

void HoldingHostageGun::HurtHostage(CrowdAI* hostage_) {
    CrowdAI* ai = CrowdAIInstance();
    auto* held = ai ? ai->gameObject()->GetComponentInChildren<HolderInstance>(true) : nullptr;
    // The hit carries the transform of the held prop, or null when the captor holds none. Without
    // a captor controller the damage is 0.
    hostage_->ReceivedGunFier(false, false, ai ? ai->Damage() : 0, held ? held->transform() : nullptr);
}

void HoldingHostageKnife::HurtHostage(CrowdAI* hostage_) {
    CrowdAI* ai = CrowdAIInstance();
    hostage_->ReceivedKnifeAttack(false, ai ? ai->Damage() : 0);
}

void HoldingHostageGun::OnCompleted() {
    // The hostage is hurt before the base class completes the state, while the captor is still in
    // it. With no target, or one without an NPC controller, the state completes all the same.
    if (_Target)
        if (auto* hostage = _Target->gameObject()->GetComponentInChildren<CrowdAI>(true))
            HurtHostage(hostage);
    State::OnCompleted();
}

void HoldingHostageGun::CheckData(const Report& report_) {
    State::CheckData(report_);
    if (!_Target)
        report_("no hostage; the state completes without hurting anyone");
    else if (!_Target->gameObject()->GetComponentInChildren<CrowdAI>(true))
        report_("hostage '" + _Target->gameObject()->name + "' has no NPC controller");
}

void HoldingHostageGunResponse::Reflect(engine::TypeBuilder<HoldingHostageGunResponse>& t) {
    t.Field("_Time", &HoldingHostageGunResponse::_Time);
}

HoldingHostageGunResponse::HoldingHostageGunResponse()
    : mAnimationState(engine::Animator::StringToHash("HoldingHostageGunResponse")) {}
HoldingHostageKnifeResponse::HoldingHostageKnifeResponse() {
    mAnimationState = engine::Animator::StringToHash("HoldingHostageKnifeResponse");
}

void HoldingHostageGunResponse::Start() {
    State::Start();
    InstantiateHolder();
    CrowdAI* ai = CrowdAIInstance();
    if (!ai) return;
    if (engine::NavMeshAgent* agent = ai->Agent()) {
        // Saved before it is overwritten, since RestoreRadius has no other source for the old
        // value.
        mRadius = agent->radius;
        mRadiusSaved = true;
        agent->radius = 0;
    }
    auto* costume = ai->gameObject()->GetComponentInParent<CostumeConfig>(true);
    // An NPC without a costume config gets the female offset.
    float offset = costume && costume->Gender() == NpcGender::Male ? mMaleOffset : mFemaleOffset;
    glm::vec3 p = ai->transform()->localPosition();
    // The shift is relative and runs along local z: a male at z = 1 ends at 1.153. Running this
    // again would move the model further.
    ai->transform()->SetLocalPosition({p.x, p.y, p.z + offset});
    // The entry halted the agent at the old spot; without this it walks the hostage back out of
    // the hold.
    if (engine::NavMeshAgent* agent = ai->Agent();
        agent && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        agent->SetDestination(ai->transform()->position());
}

void HoldingHostageGunResponse::Update() {
    State::Update();
    if (StepTimer(mTime, _Time)) OnCompleted();
}

void HoldingHostageGunResponse::RestoreRadius() {
    CrowdAI* ai = CrowdAIInstance();
    // The flag keeps an agent whose radius was not saved from being set to 0. Repeating the call
    // is harmless, because it writes the same value again.
    if (mRadiusSaved && ai && ai->Agent()) ai->Agent()->radius = mRadius;
}

void HoldingHostageGunResponse::OnCompleted() {
    RestoreRadius();
    State::OnCompleted();
}

void HoldingHostageGunResponse::EventOccured(MissionManager::MissionEvent event_, CrowdAI* crowdAI_,
                                             engine::GameObject* go_) {
    // Done before the base class handles the event, which may take the NPC out of this state. It
    // happens for every event, whether or not the state ends.
    RestoreRadius();
    State::EventOccured(event_, crowdAI_, go_);
}

}  // namespace dt
