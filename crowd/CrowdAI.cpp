/*
 * Runs an NPC through its behaviour states and turns hits into injury, death and reports to the
 * mission. One state is current at a time; SetAIState swaps it, and mission and animation events
 * are passed on to it. Attacks come in two steps: a Received method or SetUpForMelee settles the
 * outcome, and BulletReached, ThrowableReached or MeleeAttackReached finishes it once the blow is
 * seen to land. mIsDead is set in the first step, so that further hits and state changes are
 * refused in between.
 */
#include "crowd/CrowdAI.h"

#include <cmath>
#include <cstdlib>

#include "core/SavedData.h"
#include "core/SoundManager.h"
#include "crowd/AIConfig.h"
#include "crowd/CostumeConfig.h"
#include "crowd/CrowdDataCheck.h"
#include "crowd/State.h"
#include "gameplay/HeroAnimData.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace dt {

namespace {
using Ev = MissionManager::MissionEvent;
}

void CrowdAI::Reflect(engine::TypeBuilder<CrowdAI>& t) {
    // The animation events arrive through the model's AnimationEventReceiver.
    t.Message("OnPlayerLocationReached", &CrowdAI::OnPlayerLocationReached);
}

void CrowdAI::Start() {
    Human::Start();
    tempHeadShot = false;
    CheckCrowdData(*this);
}

void CrowdAI::Update() {
    Human::Update();
}

void CrowdAI::SetAIState(State* state_) {
    if (mIsDead || MissionIsOver() || !state_) return;
    mPreviousAIState = mCurrentAIState;
    mCurrentAIState = state_;
    // The state learns its NPC before its object is switched on, so code run by the activation can
    // already use it. The old state goes off before the new one comes on, so setting the current
    // state again restarts it.
    state_->SetCrowdAIInstance(this);
    if (State* previous = mPreviousAIState.Get()) previous->gameObject()->SetActive(false);
    state_->gameObject()->SetActive(true);
    engine::NavMeshAgent* agent = Agent();
    if (agent && agent->isActiveAndEnabled()) {
        agent->updateRotation = true;
        // Aiming the agent at its own position drops the path of the previous state. This comes
        // after the activation, so it also replaces a destination set during it.
        if (agent->isOnNavMesh()) agent->SetDestination(agent->transform()->position());
    }
}

// Exactly one of the two starts applies: StartOnNavigation chooses between the play button here
// and the arrival event in OnPlayerLocationReached.
void CrowdAI::cbOnPlayButtonClickedEvent() {
    if (!StartOnNavigation()) SetAIState(FirstState());
}

void CrowdAI::OnPlayerLocationReached() {
    if (StartOnNavigation()) SetAIState(FirstState());
}

void CrowdAI::cbMissionEventReceiver(MissionManager::MissionEvent missionEvent_, engine::GameObject* go_) {
    if (mIsDead || MissionIsOver()) return;
    if (State* s = mCurrentAIState.Get()) s->EventOccured(missionEvent_, this, go_);
}

void CrowdAI::AnimationStateCompleteEvent() {
    if (mIsDead) return;
    if (State* s = mCurrentAIState.Get()) s->AnimationStateCompleteEvent();
}

void CrowdAI::AnimationStateInBetweenEvent() {
    if (mIsDead) return;
    if (State* s = mCurrentAIState.Get()) s->AnimationStateInBetweenEvent();
}

void CrowdAI::DeathAnimationInBetweenEvent() {
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(Ev::SomeoneGotKilled, RootObject());
    // Ends the slow motion begun by BulletReached, and also releases an animator stopped at speed
    // 0.
    if (engine::Animator* anim = CrowdAnimator(); anim && anim->speed < 1) anim->speed = 1;
}

void CrowdAI::DeathAnimationCompleteEvent() {
    MissionManager* rules = MissionManagerRef();
    if (rules && rules->GameOver() && IsFinal()) rules->MissionOver();
}

// Only the state's object is switched off; mCurrentAIState is kept, so ResumeAIState can bring the
// same state back after a melee.
void CrowdAI::PauseAIState() {
    if (State* s = mCurrentAIState.Get()) s->gameObject()->SetActive(false);
}

void CrowdAI::ResumeAIState() {
    if (State* s = mCurrentAIState.Get()) s->gameObject()->SetActive(true);
}

void CrowdAI::ShowParticle(Location location_) {
    if (!LocatorSignals::OnParticleEffectsEvent.IsEmpty())
        LocatorSignals::OnParticleEffectsEvent.Raise(location_, gameObject());
}

// Clears the flag as it shows the coins, so a head shot pays out once although several paths call
// this.
void CrowdAI::HeadShotCoinStep() {
    if (Role() == NpcRole::Enemy && tempHeadShot) {
        tempHeadShot = false;
        ShowParticle(Location::HeadShotCoins);
    }
}

void CrowdAI::HandleDeathSound() {
    SoundManager* sound = SoundManager::Instance();
    CostumeConfig* costume = ConstumeConfigType();
    if (!sound || !costume) return;
    if (costume->Gender() == NpcGender::Female)
        sound->PlaySFXSound(SoundManager::SFX::FEMALE_DEATH, false, 0.5f);
    else if (costume->Gender() == NpcGender::Male)
        sound->PlaySFXSound(SoundManager::SFX::MALE_DEATH, false, 0.5f);
}

// Picks the nearest quarter turn, with 360 counting as 0. A tie goes to the larger angle: 44 gives
// type 0, 45 gives 1, and 315 ties between 270 and 360 and gives 0.
int CrowdAI::DeathTypeForSide(int side_) {
    static constexpr int kAngles[] = {0, 90, 180, 270, 360};
    int best = kAngles[0];
    for (int i = 1; i < 5; ++i)
        if (!(std::abs(side_ - best) < std::abs(side_ - kAngles[i]))) best = kAngles[i];
    switch (best) {
        case 90:
            return 1;
        case 180:
            return 2;
        case 270:
            return 3;
        default:
            return 0;
    }
}

// The yaw from the attacker's facing to the victim's, in whole degrees from 0 to 359. A remainder
// can be negative in C++, hence the added 360: -90 becomes 270, which is death type 3. Facing the
// same way, as when hit from behind, gives 0.
int CrowdAI::SideOf(engine::Transform* attacker_, engine::Transform* victim_) {
    if (!attacker_ || !victim_) return 0;
    glm::quat turn = engine::Quaternion::FromToRotation(attacker_->forward(), victim_->forward());
    int yaw = int(engine::Quaternion::ToEuler(turn).y);
    return ((yaw % 360) + 360) % 360;
}

void CrowdAI::PlayDeathAnimation(int side_) {
    if (engine::Animator* anim = CrowdAnimator()) anim->SetInteger("DeathType", DeathTypeForSide(side_));
}

void CrowdAI::StopAgent() {
    if (engine::NavMeshAgent* agent = Agent()) {
        agent->speed = 0;
        agent->isStopped = true;
    }
}

// More than a test: it takes the damage off, and on survival marks the NPC injured and plays the
// impact. Call it once per hit, and only after checking mIsDead, as the callers' short-circuit
// does.
bool CrowdAI::Survives(float damage_) {
    SetHealth(mHealth - damage_);
    if (mHealth <= 0) return false;
    mInjured = true;
    if (engine::Animator* anim = CrowdAnimator()) anim->SetTrigger("Impact");
    return true;
}

void CrowdAI::ReceivedGunFier(bool hero_, bool isHeadShot_, float damage_, engine::Transform* source_) {
    if (mIsDead || Survives(damage_)) return;
    engine::Animator* anim = CrowdAnimator();
    // Set before GotKilled, so anything that call triggers already finds this NPC dead.
    mIsDead = true;
    if (engine::NavMeshAgent* agent = Agent()) agent->speed = 0;
    MissionManager* rules = MissionManagerRef();
    if (rules) rules->GotKilled(RootObject(), HeldProp(), hero_, isHeadShot_, WeaponType::Gun);
    HideMeleeIcon();
    HideThrowableIcon();
    if (isHeadShot_) tempHeadShot = true;
    // Asked after GotKilled, so this kill can count. In the winning case the sound, the coins and
    // the death trigger are left to BulletReached, and tempHeadShot stays set until then.
    if (rules && rules->MissionSuccess()) {
        // The winning victim freezes until the kill-cam bullet arrives (BulletReached).
        if (anim) anim->speed = 0;
    } else {
        HandleDeathSound();
        HeadShotCoinStep();
        if (anim) anim->SetTrigger("Death");
    }
    // Set in both cases, so a frozen victim already has its direction when BulletReached triggers
    // the death.
    PlayDeathAnimation(SideOf(source_, transform()));
}

void CrowdAI::BulletReached() {
    HandleDeathSound();
    engine::Animator* anim = CrowdAnimator();
    if (anim) {
        anim->speed = 0.5f;
        anim->SetTrigger("Death");
    }
    HeadShotCoinStep();
}

void CrowdAI::ReceivedThrowableAttack(bool hero_, ThrowableType type_, float, engine::Transform* source_) {
    // Kept as designed: nobody's throw lands unless the hero stands ready in an aim state.
    if (mIsDead || mGamePaused || !HeroAnimData::IsInAimState()) return;
    // For the hero, the weapon in hand overrides the type passed in, and the direction is taken
    // from the hero himself.
    if (hero_) {
        HeroScript* hero = Hero();
        if (hero) {
            hero->RegisterHumanForThrowableAttack(this);
            HeroScript::Weapon* w = hero->CurrWeapon();
            if (w && w->Type() == WeaponType::Throwable)
                type_ = static_cast<HeroScript::WeaponThrowable*>(w)->GetThrowableType();
            source_ = hero->transform();
        }
        HideThrowableIcon();
    }
    // A throw that lands kills outright; the damage argument is ignored.
    SetHealth(0);
    mIsDead = true;
    if (engine::NavMeshAgent* agent = Agent()) agent->speed = 0;
    if (MissionManager* rules = MissionManagerRef())
        rules->GotKilled(RootObject(), HeldProp(), hero_, false, WeaponType::Throwable);
    engine::Animator* anim = CrowdAnimator();
    if (anim) anim->speed = 0;
    switch (type_) {
        case ThrowableType::Bottle:
        case ThrowableType::Knife:
        case ThrowableType::Banana:
        case ThrowableType::Brick:
        case ThrowableType::Coconut:
        case ThrowableType::Wrench:
            if (anim) anim->SetTrigger("Death");
            break;
        default:
            // Remembered for ThrowableReached, which then has to raise the death events itself.
            mThrowKillWithoutClip = true;
            break;
    }
    PlayDeathAnimation(SideOf(source_, transform()));
}

void CrowdAI::ThrowableReached() {
    HandleDeathSound();
    HeadShotCoinStep();
    if (mThrowKillWithoutClip) {
        // No death clip raises the death events for these objects: raise them here, once.
        mThrowKillWithoutClip = false;
        DeathAnimationInBetweenEvent();
        DeathAnimationCompleteEvent();
    }
}

void CrowdAI::ReceivedKnifeAttack(bool hero_, float damage_) {
    if (mIsDead || Survives(damage_)) return;
    engine::Animator* anim = CrowdAnimator();
    if (anim) anim->SetTrigger("Death");
    // A knife death takes no direction and uses type 0.
    PlayDeathAnimation(0);
    // A knifed NPC stops where it falls (its state would walk it on, even out of the mission).
    StopAgent();
    if (MissionManager* rules = MissionManagerRef())
        rules->GotKilled(RootObject(), HeldProp(), hero_, false, WeaponType::Utility);
    mIsDead = true;
}

void CrowdAI::ReceivedMeleeAttack() {
    if (mIsDead || mGamePaused) return;
    if (HeroScript* hero = Hero()) hero->RegisterHumanForMelee(this);
}

// The outcome is fixed before the fight is shown: wins means the hero wins, and the NPC counts as
// dead from here on. Without a hero the NPC survives.
void CrowdAI::SetUpForMelee(int randNo_) {
    HeroScript* hero = Hero();
    bool wins = hero && hero->MeleeResult();
    if (wins) mIsDead = true;
    PauseAIState();
    if (engine::Animator* anim = CrowdAnimator()) {
        // Keeps the animation running even when the NPC is off screen; MeleeAttackReached sets
        // culling back.
        anim->cullingMode = engine::AnimatorCullingMode::AlwaysAnimate;
        anim->SetTrigger("Melee");
        anim->SetInteger("RandomNumber", randNo_);
        anim->SetBool("MeleeResultFlag", wins);
    }
    // Saved before LookAt turns the NPC, because MeleeAttackReached returns it to this pose. The
    // agent is then disabled so that it cannot move the NPC during the fight.
    previousPos = transform()->position();
    previousRot = transform()->eulerAngles();
    if (hero) transform()->LookAt(hero->transform());
    if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
    HideMeleeIcon();
}

// Needs SetUpForMelee to have run first, for the saved pose and the outcome in mIsDead. The pose
// is put back before the agent is enabled again, so a surviving NPC carries on from where the
// fight began.
void CrowdAI::MeleeAttackReached() {
    if (engine::Animator* anim = CrowdAnimator())
        anim->cullingMode = engine::AnimatorCullingMode::CullUpdateTransforms;
    transform()->SetPosition(previousPos);
    transform()->SetEulerAngles(previousRot);
    MissionManager* rules = MissionManagerRef();
    if (mIsDead) {
        if (mMeleeIcon) mMeleeIcon->SetActive(false);
        mShowMeleeIconFlag = false;
        if (!MissionManager::OnMissionEvent.IsEmpty())
            MissionManager::OnMissionEvent.Raise(Ev::SomeoneGotKilled, RootObject());
        if (rules) rules->GotKilled(RootObject(), HeldProp(), true, false, WeaponType::Melee);
        if (engine::NavMeshAgent* agent = Agent()) agent->speed = 0;
        HideMeleeIcon();
        HideThrowableIcon();
        int bashed = SavedData::GetData(SavedData::INT_PREF::PREF_GUYS_BASHED) + 1;
        SavedData::StoreData(SavedData::INT_PREF::PREF_GUYS_BASHED, bashed);
        if (AchievementReports* reports = InstalledAchievementReports()) reports->BadGuysBashed(bashed);
        if (AIConfig* config = GetAIConfig(); config && config->DisableOnMeleeDeath())
            RootObject()->SetActive(false);
        // Called directly, so the mission can end even if the root object has just been switched
        // off.
        DeathAnimationCompleteEvent();
        return;
    }
    ResumeAIState();
    if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
    if (!MissionManager::OnMissionEvent.IsEmpty())
        MissionManager::OnMissionEvent.Raise(Ev::MeleeFailed, RootObject());
    if (rules) {
        // The NPC won, so the game is lost: the flag is set before the event, so listeners already
        // see the game as over, and the mission ends without the IsFinal check used for deaths.
        rules->SetGameOver(true);
        if (!MissionManager::OnGameOverEvent.IsEmpty()) MissionManager::OnGameOverEvent.Raise();
        rules->MissionOver();
    }
}

}  // namespace dt
