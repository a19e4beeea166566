// HeroScript's moves: the spawn, the walk or run-up to a chosen node, the stride alignment before a
// jump, the arrival and the HUD around them.
#include <cmath>

#include "data/ChapterDBManager.h"
#include "data/HeroIndividualData.h"
#include "gameplay/CamHandler.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

namespace {
constexpr float kStride = 1.19f;
constexpr float kStridesPerSecond = 1.7647059f;
}  // namespace

float HeroScript::AlignedRunSpeed(float distance_) {
    float m = distance_ / kStride;
    int strides = int(m);
    if (m - float(strides) > 0.5f) ++strides;
    // A jump closer than half a stride would give no stride and an infinite speed.
    if (strides < 1) strides = 1;
    return distance_ / float(strides) * kStridesPerSecond;
}

float HeroScript::RampedSpeed(float speed_, float scaledDt_) {
    float step = 0.8f * scaledDt_;
    return speed_ + std::min(step, std::max(0.f, 1.f - speed_));
}

DirectionalNavigationHandler* HeroScript::DirNavHandler() {
    if (!mDirNavHandler) mDirNavHandler = engine::FindObjectOfType<DirectionalNavigationHandler>(true);
    return mDirNavHandler.Get();
}

void HeroScript::DeactivateNavigation(DirectionalNavigationHandler* nav_) {
    nav_->gameObject()->SetActive(false);
}

void HeroScript::EnableMoves() {
    DirectionalNavigationHandler::OnLocationSelected.Add(this,
                                                         [this](glm::vec3 p) { cbLocationSelected(p); });
}

void HeroScript::DisableMoves() {
    DirectionalNavigationHandler::OnLocationSelected.Remove(this);
}

void HeroScript::ShowHud() {
    mGameStarted = true;
    if (InGameHudManager* hud = InGameHudManagerInstance()) hud->ShowHudScreen();
}

void HeroScript::HideHud() {
    if (InGameHudManager* hud = InGameHudManagerInstance()) hud->HideHudScreen();
}

void HeroScript::SpwanPlayer() {
    engine::Animator* anim = mAnim.Get();
    if (anim) anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    mTempNumberOfBulletsUsed = 0;
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    if (at) {
        engine::NavMeshAgent* agent = mAgent.Get();
        if (agent) agent->SetEnabled(false);
        transform()->SetPositionAndRotation(at->GetGroundPos(), at->transform()->rotation());
        if (agent) agent->SetEnabled(true);
    }
    if (!anim) return;
    if (nav && nav->SpwanLocation()) {
        anim->SetInteger(HeroAnimData::PARAM_ENTRY_ID, int(nav->SpwanLocation()->SelectedEntry()));
        anim->SetTrigger(HeroAnimData::TRIGGER_ENTRY);
    } else {
        anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
    }
}

void HeroScript::StartMissionInitialState(int state_) {
    HeroIndividualData* model = Model();
    engine::Animator* anim = mAnim.Get();
    if (state_ == int(UiMissionDetailSignals::MissionDetailState::Start)) {
        if (model) model->gameObject()->SetActive(false);
        if (anim) anim->speed = 0;
    } else if (state_ == int(UiMissionDetailSignals::MissionDetailState::End)) {
        if (model) model->gameObject()->SetActive(true);
        if (anim) anim->speed = 1;
        if (!ChapterDBManager::Instance()) cbUmbrellaMenuEventReceiver(WeaponType::Gun, kNoWeaponSubType);
    }
}

void HeroScript::cbLocationSelected(glm::vec3 point_) {
    engine::Animator* anim = mAnim.Get();
    engine::NavMeshAgent* agent = mAgent.Get();
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    bool jumpAhead = at && at->IsMicroMovementActive() && mCurrWeapon != mMelee.get();
    if (agent) {
        agent->speed = jumpAhead ? 0.f : mWalkVelocity;
        agent->SetDestination(point_);
    }
    if (anim) {
        anim->SetFloat(HeroAnimData::PARAM_SPEED, 0);
        if (jumpAhead) {
            anim->SetTrigger(HeroAnimData::TRIGGER_OBJECT_PULL_IN);
            int id = mCurrWeapon->Type() == WeaponType::Gun
                         ? (anim->GetInteger(HeroAnimData::PARAM_GUN_TYPE) == 2 ? 1 : 0)
                         : 2;
            anim->SetInteger(HeroAnimData::PARAM_OBJECT_ID, id);
        } else {
            anim->SetTrigger(HeroAnimData::TRIGGER_MOVEMENT);
        }
    }
    HideHud();
}

void HeroScript::cbHudEvent(int event_) {
    using E = InGameHudManager::HudEvent;
    engine::Animator* anim = mAnim.Get();
    if (event_ == int(E::Reload)) {
        mGun->ReloadClip();
        return;
    }
    if (event_ != int(E::CrouchToggle) || !anim || !mCurrWeapon) return;
    bool crouching = HeroAnimData::IsInCrouchState();
    WeaponType w = mCurrWeapon->Type();
    if (crouching) {
        anim->SetTrigger(HeroAnimData::TRIGGER_AIM);  // stand up into the aim pose
    } else if (w == WeaponType::Melee || w == WeaponType::Throwable) {
        DirectionalNavigationHandler* nav = DirNavHandler();
        ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
        anim->SetBool(HeroAnimData::PARAM_IS_LEFT_CROUCH, at && at->IsLeftCrouch());
        anim->SetTrigger(HeroAnimData::TRIGGER_CROUCH);
    }
}

void HeroScript::Update() {
    engine::Animator* anim = mAnim.Get();
    if (!anim) return;
    sPreState = sCurrState;
    if (anim->IsInTransition(0)) {
        sCurrState = anim->GetNextAnimatorStateInfo(0).shortNameHash;
        if (sCurrState != sPreState)
            if (CamHandler* cam = CamHandler::Instance()) cam->PlayerStateChanged();
        if (sCurrState != sPreState && HeroAnimData::IsStateReload(sPreState)) mGun->ReloadClip();
        if (sCurrState == HeroAnimData::STATE_WAIT_FOR_IMMEDIATE_ATTACK) MeleeAnimationOver();
        return;
    }
    sCurrState = anim->GetCurrentAnimatorStateInfo(0).shortNameHash;
    if (HeroAnimData::IsInRunningState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_MOVEMENT);
        MovementStep();
    } else if (HeroAnimData::IsInAimState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_AIM);
    } else if (HeroAnimData::IsInIdleState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_ENTRY);
    } else if (HeroAnimData::IsInWaitForImmediateMeleeAttackState() && !mCurrHumanSelectedForAttack) {
        ChkNextImmediateMeleeAttack();
    }
}

void HeroScript::MovementStep() {
    engine::Animator* anim = mAnim.Get();
    engine::NavMeshAgent* agent = mAgent.Get();
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    if (!agent || !at) return;
    glm::vec3 dest = agent->destination();
    float d = glm::length(dest - transform()->position());
    float speed = anim->GetFloat(HeroAnimData::PARAM_SPEED);
    if (d >= 0.05f) {
        if (!at->IsMicroMovementActive() || speed < 1) {
            agent->speed = mWalkVelocity + (mRunVelocity - mWalkVelocity) * speed;
            anim->SetFloat(HeroAnimData::PARAM_SPEED, RampedSpeed(speed, engine::Time::deltaTime));
        } else if (speed < 1.1f) {
            float phase = std::fmod(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
            if (phase <= 0.1f) {
                anim->SetFloat(HeroAnimData::PARAM_SPEED, 1.1f);
                agent->speed = AlignedRunSpeed(d);
            }
        }
        return;
    }
    if (at->IsMicroMovementActive()) {
        agent->SetEnabled(false);
        if (MicroMovement* m = at->CurrSelectedMicroMovement())
            if (m->AnticipationStartPoint())
                transform()->SetRotation(m->AnticipationStartPoint()->rotation());
        anim->SetTrigger(HeroAnimData::TRIGGER_MICRO_MOVEMENT);
        anim->SetInteger(HeroAnimData::PARAM_MICRO_MOVEMENT_TYPE, int(at->CurrMicroMovementType()));
        return;
    }
    agent->ResetPath();
    at->ActivateReachableLocations();
    nav->PlayerReachedAtDestination();
    anim->SetBool(HeroAnimData::PARAM_IS_LEFT_CROUCH, at->IsLeftCrouch());
    anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
    ShowHud();
}

}  // namespace dt
