// HeroScript's moves: the spawn, the walk or run-up to a chosen node, the stride alignment before a
// jump, the arrival and the HUD around them.
#include <algorithm>
#include <cmath>

#include "core/SoundManager.h"
#include "data/ChapterDBManager.h"
#include "data/HeroIndividualData.h"
#include "gameplay/DirectionalNavigationHandler.h"
#include "gameplay/FpsHandler.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

namespace {
// Carries the hero from one node to the next by steering the navigation agent and the animator
// together. A selected node sets the agent's destination and an animator trigger; from then on
// Update runs TrackState, which calls MovementStep while the running state lasts. A node without a
// jump ends in the aim pose with the HUD shown. A node with a jump first has the weapon put away,
// then an aligned run, then the agent switched off until cbLandingOver. The animator's "Speed"
// parameter doubles as the phase of the run: below 1 ramping, 1 waiting to align, 1.1 aligned.
constexpr float kStride = 1.19f;
// Multiplied by the stride length this gives 1.19 * 1.7647059 = 2.1, the same as mRunVelocity, so
// the aligned speed stays close to the normal run.
constexpr float kStridesPerSecond = 1.7647059f;
}  // namespace

// Rounds the distance to the nearest stride count, with an exact half rounded down, then stretches
// or shortens the strides to fit. For 5 units, 5 / 1.19 = 4.2 gives 4 strides and 5 / 4 * 1.7647 =
// 2.21 units a second; for 4.3 units, 3.61 rounds up to 4 and gives 1.90.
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

// The handler is kept after the first successful search. A failed search is not remembered, so the
// next call searches again, and the result can be null.
DirectionalNavigationHandler* HeroScript::DirNavHandler() {
    if (!mDirNavHandler) mDirNavHandler = engine::FindObjectOfType<DirectionalNavigationHandler>(true);
    return mDirNavHandler.Get();
}

void HeroScript::DeactivateNavigation(DirectionalNavigationHandler* nav_) {
    nav_->gameObject()->SetActive(false);
}

// The event is static and the callback captures this hero, so the subscription has to be taken off
// with DisableMoves before the hero goes away. The hero's address is the key for both calls.
void HeroScript::EnableMoves() {
    DirectionalNavigationHandler::OnLocationSelected.Add(this,
                                                         [this](glm::vec3 p) { cbLocationSelected(p); });
}

void HeroScript::DisableMoves() {
    DirectionalNavigationHandler::OnLocationSelected.Remove(this);
}

// Also marks the game as started, even when there is no HUD. HideHud leaves that mark set, so it
// survives the later moves.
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
    // The agent is detached and disabled while the hero is placed, because an active agent would
    // write its own position back over the transform. It is enabled again only at the new place.
    if (at) {
        engine::NavMeshAgent* agent = mAgent.Get();
        if (agent) {
            agent->updatePosition = false;
            agent->SetEnabled(false);
        }
        transform()->SetPositionAndRotation(at->GetGroundPos(), at->transform()->rotation());
        if (agent) {
            agent->updatePosition = true;
            agent->SetEnabled(true);
        }
    }
    // TrackState turns the hero towards this rotation while the animator blends into an aim state.
    if (nav && nav->StartLoation()) mTargetRotation = nav->StartLoation()->transform()->rotation();
    if (anim) {
        // With a spawn location the hero plays the selected entry clip; without one he goes
        // straight to the aim pose.
        if (nav && nav->SpwanLocation()) {
            anim->SetInteger(HeroAnimData::PARAM_ENTRY_ID, int(nav->SpwanLocation()->SelectedEntry()));
            anim->SetTrigger(HeroAnimData::TRIGGER_ENTRY);
        } else {
            anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
        }
    }
    TellCameraStateChanged();
}

// Start hides the model and freezes the animator at speed 0, and End undoes both. Any other state
// is ignored.
void HeroScript::StartMissionInitialState(int state_) {
    HeroIndividualData* model = Model();
    engine::Animator* anim = mAnim.Get();
    if (state_ == int(UiMissionDetailSignals::MissionDetailState::Start)) {
        if (model) model->gameObject()->SetActive(false);
        if (anim) anim->speed = 0;
    } else if (state_ == int(UiMissionDetailSignals::MissionDetailState::End)) {
        if (model) model->gameObject()->SetActive(true);
        if (anim) anim->speed = 1;
        DirectionalNavigationHandler* nav = DirNavHandler();
        if (nav && nav->SpwanLocation())
            if (SoundManager* sound = SoundManager::Instance()) sound->PlayEntryFightSound();
        // The gun is put in hand here only when there is no chapter database or target practice is
        // running; otherwise the current weapon is left as it is.
        if (!ChapterDBManager::Instance() || TargetPracticeRunning())
            cbUmbrellaMenuEventReceiver(WeaponType::Gun, kNoWeaponSubType);
    }
}

void HeroScript::cbLocationSelected(glm::vec3 point_) {
    engine::Animator* anim = mAnim.Get();
    engine::NavMeshAgent* agent = mAgent.Get();
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    // A jump needs free hands, so any weapon but the melee one is put away first. With the melee
    // weapon the hero sets off at once, even towards a jump.
    bool jumpAhead = at && at->IsMicroMovementActive() && mCurrWeapon != mMelee.get();
    if (agent) {
        // Speed 0 holds the hero in place during the pull-in clip although the destination is
        // already set. MovementStep gives the agent its speed once the running state is reached.
        agent->speed = jumpAhead ? 0.f : mWalkVelocity;
        agent->SetDestination(point_);
    }
    if (anim) {
        // Restarts the ramp. A 1.1 left over from an earlier aligned run would otherwise skip both
        // the ramp and the next alignment.
        anim->SetFloat(HeroAnimData::PARAM_SPEED, 0);
        if (jumpAhead) {
            anim->SetTrigger(HeroAnimData::TRIGGER_OBJECT_PULL_IN);
            // Picks the put-away clip: 1 for a gun when the gun type parameter is 2, 0 for the
            // other guns, and 2 for a weapon that is not a gun.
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
    if (event_ == int(E::Reload)) {
        mGun->ReloadClip();
        return;
    }
    // Reload is handled above and works whatever the current weapon is; the crouch button needs
    // one. Melee and throwable weapons toggle the crouch, while the others go through Aim, which
    // can only bring the hero out of a crouch.
    if (event_ != int(E::CrouchToggle) || !mCurrWeapon) return;
    WeaponType w = mCurrWeapon->Type();
    if (w == WeaponType::Melee || w == WeaponType::Throwable)
        CrouchToggle();
    else
        Aim();
}

// Without a current location the flag is cleared, so a side from an earlier node does not linger.
void HeroScript::SetLeftCrouchFromLocation() {
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    if (engine::Animator* anim = mAnim.Get())
        anim->SetBool(HeroAnimData::PARAM_IS_LEFT_CROUCH, at && at->IsLeftCrouch());
}

void HeroScript::Aim() {
    if (HeroAnimData::IsInCrouchState())
        if (engine::Animator* anim = mAnim.Get()) anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
}

void HeroScript::CrouchToggle() {
    engine::Animator* anim = mAnim.Get();
    if (!anim) return;
    if (HeroAnimData::IsInCrouchState()) {
        anim->SetTrigger(HeroAnimData::TRIGGER_AIM);  // stand up into the aim pose
        return;
    }
    SetLeftCrouchFromLocation();
    anim->SetTrigger(HeroAnimData::TRIGGER_CROUCH);
}

// Unlike CrouchToggle, this asks for the crouch whatever state the hero is in.
void HeroScript::Crouch() {
    SetLeftCrouchFromLocation();
    if (engine::Animator* anim = mAnim.Get()) anim->SetTrigger(HeroAnimData::TRIGGER_CROUCH);
}

void HeroScript::StandAndAim() {
    if (engine::Animator* anim = mAnim.Get()) anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
}

void HeroScript::cbGoToStartLocation() {
    DirectionalNavigationHandler* nav = DirNavHandler();
    if (nav && nav->StartLoation()) nav->StartLoation()->cbSelected();
}

void HeroScript::cbGoToFirstPersonView() {
    MissionManager* rules = MissionManagerRef();
    // The clip's event can still arrive after the mission has ended; the hero then stays visible
    // and the camera is left alone.
    if (rules && rules->GameOver()) return;
    mIsInFirstPersionView = true;
    CameraToFirstPersonView();
    if (HeroIndividualData* model = Model()) model->gameObject()->SetActive(false);
}

void HeroScript::GoToThirdPersonView() {
    mIsInFirstPersionView = false;
    if (HeroIndividualData* model = Model()) model->gameObject()->SetActive(true);
}

// Does nothing outside first person. GoToThirdPersonView is called directly only when no active
// first-person rig exists to do it.
void HeroScript::InterruptFirstPersonView() {
    if (!mIsInFirstPersionView) return;
    DT_LOG_INFO("Interrupt_Aim");
    // The rig puts itself away and brings the hero back (FpsHandler::cbGoToThirdPersonView).
    if (FpsHandler* fps = FpsHandler::Instance(); fps && fps->gameObject()->activeSelf())
        fps->cbGoToThirdPersonView();
    else
        GoToThirdPersonView();
}

void HeroScript::cbObjectPullInOver() {
    HeroIndividualData* model = Model();
    if (model && mCurrWeapon) {
        if (mCurrWeapon->Type() == WeaponType::Gun)
            model->DeactivateDynamicObject(HeroIndividualData::DynamicObjectType::Gun);
        else if (mCurrWeapon->Type() == WeaponType::Throwable)
            model->DeactivateThrowableObject(static_cast<WeaponThrowable*>(mCurrWeapon)->GetThrowableType());
    }
    // Weapon type 0 tells the animator that the hands are empty. cbObjectPullOutOver puts the real
    // type back once the weapon is out again.
    if (engine::Animator* anim = mAnim.Get()) anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 0);
}

void HeroScript::cbObjectPullOutOver() {
    HeroIndividualData* model = Model();
    if (model && mCurrWeapon) {
        if (mCurrWeapon->Type() == WeaponType::Gun)
            model->ActivateDynamicObject(HeroIndividualData::DynamicObjectType::Gun);
        else if (mCurrWeapon->Type() == WeaponType::Throwable)
            model->ActivateThrowableObject(static_cast<WeaponThrowable*>(mCurrWeapon)->GetThrowableType());
    }
    if (engine::Animator* anim = mAnim.Get())
        anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, mCurrWeapon ? int(mCurrWeapon->Type()) : 0);
}

void HeroScript::cbLandingOver() {
    engine::NavMeshAgent* agent = mAgent.Get();
    // MovementStep disabled the agent at the take-off. From here it can steer again, but its speed
    // is set to 0 below so that the hero stands until the next running state.
    if (agent) agent->SetEnabled(true);
    DirectionalNavigationHandler* nav = DirNavHandler();
    if (ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr) at->cbMicroMovementOver();
    if (agent) agent->speed = 0;
    if (mCurrWeapon == mMelee.get())
        if (engine::Animator* anim = mAnim.Get()) anim->SetInteger(HeroAnimData::PARAM_WEAPON_TYPE, 0);
}

// Applies the move that cbAnticipationOver asked for. Waiting for LateUpdate keeps the frame's
// animation from overwriting the new position, and clearing the flag first makes it happen once
// per jump. The agent is still disabled at this point, so it does not pull the hero back.
void HeroScript::LateUpdate() {
    if (!bUpdatePosition) return;
    bUpdatePosition = false;
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    MicroMovement* jump = at ? at->CurrSelectedMicroMovement() : nullptr;
    if (jump && jump->LandingStartPoint())
        transform()->SetPositionAndRotation(jump->LandingStartPoint()->position(),
                                            jump->LandingStartPoint()->rotation());
    else
        DT_LOG_ERROR("HeroScript: the jump that ended has no landing point; the hero lands where it is");
    // The melee weapon was never put away, so there is nothing to pull out and the movement
    // trigger is used instead.
    if (engine::Animator* anim = mAnim.Get())
        anim->SetTrigger(mCurrWeapon != mMelee.get() ? HeroAnimData::TRIGGER_OBJECT_PULL_OUT
                                                     : HeroAnimData::TRIGGER_MOVEMENT);
}

void HeroScript::GoToCelebrationMode() {
    DirectionalNavigationHandler* nav = DirNavHandler();
    // Half a turn about the node's own up axis makes the hero face opposite to the direction he
    // aims in there.
    if (ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr)
        transform()->SetRotation(at->transform()->rotation() *
                                 glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0)));
    KillCamCameraOff();
    if (engine::Animator* anim = mAnim.Get()) {
        anim->SetInteger(HeroAnimData::PARAM_RANDOM, engine::Random::Range(0, 2));
        anim->SetBool(HeroAnimData::PARAM_CELEBRATION, true);
    }
}

void HeroScript::GoToCelebrationFinalMode() {
    if (engine::Animator* anim = mAnim.Get()) {
        anim->SetInteger(HeroAnimData::PARAM_RANDOM, engine::Random::Range(0, 3));
        anim->SetTrigger(HeroAnimData::TRIGGER_USER_REACTED_ON);
    }
}

void HeroScript::Update() {
    TrackState();
}

// The state tracker: follows the animator's state (the next one during a transition) in
// sCurrState and reacts to it.
void HeroScript::TrackState() {
    engine::Animator* anim = mAnim.Get();
    if (!anim) return;
    // The old state is saved before the new one is read; the comparisons below detect a change
    // only in the frame where it happens.
    sPreState = sCurrState;
    if (anim->IsInTransition(0)) {
        sCurrState = anim->GetNextAnimatorStateInfo(0).shortNameHash;
        if (sCurrState != sPreState) {
            TellCameraStateChanged();
            // The clip is refilled when the hero leaves the reload state, not when he enters it.
            if (HeroAnimData::IsStateReload(sPreState)) mGun->ReloadClip();
        }
        if (HeroAnimData::IsStateAim(sCurrState)) {
            // The turn follows the progress of the blend, so at 0.5 the hero is halfway between
            // his arrival rotation and the node's, and he faces the node's way when the blend
            // ends.
            float t = std::clamp(anim->GetAnimatorTransitionInfo(0).normalizedTime, 0.f, 1.f);
            transform()->SetRotation(glm::slerp(mStartRotation, mTargetRotation, t));
        }
        // This runs on every frame of the transition into the waiting state, not just the first.
        if (sCurrState == HeroAnimData::STATE_WAIT_FOR_IMMEDIATE_ATTACK) MeleeAnimationOver();
        // No trigger is cleared and no movement step is made during a transition; both wait until
        // the state has settled.
        return;
    }
    sCurrState = anim->GetCurrentAnimatorStateInfo(0).shortNameHash;
    // Catches a state that was entered without a transition being seen, for example one that began
    // and ended between two frames. After an observed transition the state is already equal to the
    // previous one, so the camera is not told twice.
    if (sCurrState != sPreState && (HeroAnimData::IsInMeleeSuccessState() || HeroAnimData::IsInAimState() ||
                                    HeroAnimData::IsInMicroMovementState()))
        TellCameraStateChanged();
    // Each state clears the trigger that leads into it. A trigger set again while its state was
    // already starting would otherwise stay pending and replay the state later.
    if (HeroAnimData::IsInIdleState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_ENTRY);
    } else if (HeroAnimData::IsInRunningState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_MOVEMENT);
        MovementStep();
    } else if (HeroAnimData::IsInMicroMovementState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_MICRO_MOVEMENT);
    } else if (HeroAnimData::IsInCrouchState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_CROUCH);
    } else if (HeroAnimData::IsInReloadState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_RELOAD);
    } else if (HeroAnimData::IsInAimState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_AIM);
    } else if (HeroAnimData::IsInMeleeSuccessState() || HeroAnimData::IsInThrowState() ||
               HeroAnimData::IsInShootState()) {
        anim->ResetTrigger(HeroAnimData::TRIGGER_ATTACK);
    } else if (HeroAnimData::IsInWaitForImmediateMeleeAttackState() && !mCurrHumanSelectedForAttack) {
        ChkNextImmediateMeleeAttack();
    }
}

// Runs once per frame in the running state and works on the distance left to the agent's
// destination. Above 0.05 units it ramps or aligns the run; below that it starts the jump or
// finishes the move.
void HeroScript::MovementStep() {
    engine::Animator* anim = mAnim.Get();
    engine::NavMeshAgent* agent = mAgent.Get();
    DirectionalNavigationHandler* nav = DirNavHandler();
    ReachableLocation* at = nav ? nav->CurrPlayerLocation() : nullptr;
    // The agent is disabled for the length of a jump, so this also stops a second take-off on the
    // following frames.
    if (!agent || !at || !agent->isActiveAndEnabled()) return;
    glm::vec3 dest = agent->destination();
    float d = glm::length(dest - transform()->position());
    float speed = anim->GetFloat(HeroAnimData::PARAM_SPEED);
    if (d >= 0.05f) {
        // A node without a jump stays in this branch to the end, with the speed held at full run.
        // A node with a jump leaves it when the ramp reaches 1.
        if (!at->IsMicroMovementActive() || speed < 1) {
            // Blends from walk to run: 0 gives 0.49, 0.5 gives about 1.30 and 1 gives 2.1 units a
            // second.
            modifiedVelocity = mWalkVelocity + (mRunVelocity - mWalkVelocity) * speed;
            agent->speed = modifiedVelocity;
            anim->SetFloat(HeroAnimData::PARAM_SPEED, RampedSpeed(speed, engine::Time::deltaTime));
            glm::vec3 next = agent->nextPosition();
            // The hero keeps his own height in the look point so that he does not tilt on slopes,
            // and a point almost at his feet is skipped because it gives no direction.
            glm::vec3 look(next.x, transform()->position().y, next.z);
            if (glm::length(look - transform()->position()) > 1e-4f) transform()->LookAt(look);
        } else if (speed < 1.1f) {
            float phase = std::fmod(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
            // Waits for the first tenth of a run cycle, where the restart is hardly visible. Until
            // then the agent keeps its last speed.
            if (phase <= 0.1f) {
                // Restart the cycle so the remaining strides start on a footfall.
                anim->CrossFade(anim->GetCurrentAnimatorStateInfo(0).shortNameHash, 0.f, 0, 0.f);
                // The 1.1 marks the alignment as done: neither branch matches on later frames, so
                // the agent holds the aligned speed up to the take-off.
                anim->SetFloat(HeroAnimData::PARAM_SPEED, 1.1f);
                agent->speed = AlignedRunSpeed(d);
            }
        }
        return;
    }
    if (at->IsMicroMovementActive()) {
        // The jump clips and LateUpdate move the hero from here on, and an active agent would hold
        // him on the navigation mesh. cbLandingOver enables it again.
        agent->SetEnabled(false);
        if (MicroMovement* m = at->CurrSelectedMicroMovement())
            if (m->AnticipationStartPoint())
                transform()->SetRotation(m->AnticipationStartPoint()->rotation());
        anim->SetTrigger(HeroAnimData::TRIGGER_MICRO_MOVEMENT);
        anim->SetInteger(HeroAnimData::PARAM_MICRO_MOVEMENT_TYPE, int(at->CurrMicroMovementType()));
        return;
    }
    agent->ResetPath();
    // The arrival rotation is stored as the start of the turn that TrackState makes while the aim
    // trigger below takes effect.
    mStartRotation = transform()->rotation();
    mTargetRotation = at->transform()->rotation();
    at->ActivateReachableLocations();
    nav->PlayerReachedAtDestination();
    anim->SetBool(HeroAnimData::PARAM_IS_LEFT_CROUCH, at->IsLeftCrouch());
    anim->SetTrigger(HeroAnimData::TRIGGER_AIM);
    ResetCameraPanConstraint();
    // Brings back the HUD that cbLocationSelected hid, and on the first arrival marks the game as
    // started.
    ShowHud();
}

}  // namespace dt
