/*
 * Turns the animator's names into integer hashes once, so that setting a trigger or testing a
 * state needs no string work afterwards. HeroScript passes the trigger and parameter hashes to its
 * Animator, and the state hashes are compared with HeroScript::sCurrState, the one piece of shared
 * state here. The IsIn predicates read that stored value rather than asking the animator, so an
 * answer is only as fresh as the last write to it. IsStateAim and IsStateReload take the hash from
 * the caller instead and touch no shared state.
 */
#include "gameplay/HeroAnimData.h"

#include <initializer_list>

#include "gameplay/HeroScript.h"
#include "platform/engine/anim/AnimatorController.h"

namespace dt {

using engine::StringToHash;

// Each string has to equal a trigger name in the animator controller, letter for letter. Only the
// hash is kept, so a misspelt name still compiles and simply matches nothing. The constant and the
// string may differ: TRIGGER_MELEE_WAITING hashes "MeleeWait", while the state STATE_MELEE_WAITING
// hashes "MeleeWaiting", and the two are not interchangeable.
const int32_t HeroAnimData::TRIGGER_ENTRY = StringToHash("FirstEntry");
const int32_t HeroAnimData::TRIGGER_MOVEMENT = StringToHash("Movement");
const int32_t HeroAnimData::TRIGGER_MICRO_MOVEMENT = StringToHash("MicroMovement");
const int32_t HeroAnimData::TRIGGER_CROUCH = StringToHash("Crouch");
const int32_t HeroAnimData::TRIGGER_AIM = StringToHash("Aim");
const int32_t HeroAnimData::TRIGGER_ATTACK = StringToHash("Attack");
const int32_t HeroAnimData::TRIGGER_MELEE_WAITING = StringToHash("MeleeWait");
const int32_t HeroAnimData::TRIGGER_RELOAD = StringToHash("Reload");
const int32_t HeroAnimData::TRIGGER_HURT = StringToHash("Hurt");
const int32_t HeroAnimData::TRIGGER_DEATH = StringToHash("Death");
const int32_t HeroAnimData::TRIGGER_INTERRUPT_ENTRY = StringToHash("InterruptEntry");
const int32_t HeroAnimData::TRIGGER_USER_REACTED_ON = StringToHash("UserReactedOn");
const int32_t HeroAnimData::TRIGGER_OBJECT_PULL_IN = StringToHash("ObjectPullIn");
const int32_t HeroAnimData::TRIGGER_OBJECT_PULL_OUT = StringToHash("ObjectPullOut");

// Parameters must be in place before the trigger that makes a transition read them. HeroScript
// writes PARAM_WEAPON_TYPE as 0 for melee, 1 for throwable, 2 for utility and 3 for gun, so those
// numbers are a contract with the controller's conditions.
const int32_t HeroAnimData::PARAM_SPEED = StringToHash("Speed");
const int32_t HeroAnimData::PARAM_TIME_SCALE = StringToHash("TimeScale");
const int32_t HeroAnimData::PARAM_IS_LEFT_CROUCH = StringToHash("IsLeftCrouch");
const int32_t HeroAnimData::PARAM_WEAPON_TYPE = StringToHash("WeaponType");
const int32_t HeroAnimData::PARAM_GUN_TYPE = StringToHash("GunType");
const int32_t HeroAnimData::PARAM_THROWABLE_TYPE = StringToHash("ThrowableType");
const int32_t HeroAnimData::PARAM_UTILITY_TYPE = StringToHash("UtilityType");
const int32_t HeroAnimData::PARAM_MELEE_RESULT_FLAG = StringToHash("MeleeResultFlag");
const int32_t HeroAnimData::PARAM_ROLE = StringToHash("Role");
const int32_t HeroAnimData::PARAM_UPGRADE = StringToHash("Upgrade");
const int32_t HeroAnimData::PARAM_MELEE_RANDOM = StringToHash("MeleeRandom");
const int32_t HeroAnimData::PARAM_RANDOM = StringToHash("RandomNo");
const int32_t HeroAnimData::PARAM_MELEE_IS_FAIL_BY_FEMALE = StringToHash("MeleeFailByFemale");
const int32_t HeroAnimData::PARAM_MICRO_MOVEMENT_TYPE = StringToHash("MicroMovementType");
const int32_t HeroAnimData::PARAM_IS_ALLOWED_FOR_IMMEDIATE_ATTACK =
    StringToHash("IsAllowedForImmediateAttack");
const int32_t HeroAnimData::PARAM_OBJECT_ID = StringToHash("ObjectId");
const int32_t HeroAnimData::PARAM_CELEBRATION = StringToHash("Celebration");
const int32_t HeroAnimData::PARAM_ENTRY_ID = StringToHash("EntryId");

// State names are the short ones, without a layer prefix, because HeroScript::Start fills
// sCurrState from shortNameHash. Hashing a full path such as "Layer.Idle" would give a value that
// never equals it.
const int32_t HeroAnimData::STATE_ENTRY_DECISION = StringToHash("EntryDecision");
const int32_t HeroAnimData::STATE_ENTRY_00 = StringToHash("Entry00");
const int32_t HeroAnimData::STATE_ENTRY_01 = StringToHash("Entry01");
const int32_t HeroAnimData::STATE_IDLE = StringToHash("Idle");
const int32_t HeroAnimData::STATE_MOVEMENT_MELEE = StringToHash("Movement_Melee");
const int32_t HeroAnimData::STATE_MOVEMENT_THROWABLE = StringToHash("Movement_Throwable");
const int32_t HeroAnimData::STATE_MOVEMENT_UTILITY = StringToHash("Movement_Utility");
const int32_t HeroAnimData::STATE_MOVEMENT_PISTOL = StringToHash("Movement_Pistol");
const int32_t HeroAnimData::STATE_MOVEMENT_SHOT_GUN = StringToHash("Movement_ShotGun");
const int32_t HeroAnimData::STATE_MOVEMENT_SNIPER = StringToHash("Movement_Sniper");
const int32_t HeroAnimData::STATE_PULL_IN_PISTOL = StringToHash("Pull_In_Pistol");
const int32_t HeroAnimData::STATE_PULL_IN_SNIPER = StringToHash("Pull_In_Sniper");
const int32_t HeroAnimData::STATE_PULL_IN_OBJECT = StringToHash("Pull_In_Object");
const int32_t HeroAnimData::STATE_MOVEMENT_ANTICIPATION = StringToHash("Anticipation");
const int32_t HeroAnimData::STATE_MOVEMENT_LANDING = StringToHash("Landing");
const int32_t HeroAnimData::STATE_CROUCH_LEFT = StringToHash("CrouchLeft");
const int32_t HeroAnimData::STATE_CROUCH_RIGHT = StringToHash("CrouchRight");
const int32_t HeroAnimData::STATE_RELOAD_PISTOL = StringToHash("ReloadPistol");
const int32_t HeroAnimData::STATE_RELOAD_SHOT_GUN = StringToHash("ReloadShotGun");
const int32_t HeroAnimData::STATE_RELOAD_SNIPER = StringToHash("ReloadSniper");
const int32_t HeroAnimData::STATE_AIM_MELEE = StringToHash("Aim_Melee");
const int32_t HeroAnimData::STATE_AIM_MELEE_PRE = StringToHash("MeleePreState");
const int32_t HeroAnimData::STATE_AIM_THROWABLE = StringToHash("Aim_Throwable");
const int32_t HeroAnimData::STATE_AIM_PISTOL = StringToHash("Aim_Pistol");
const int32_t HeroAnimData::STATE_AIM_SHOT_GUN = StringToHash("Aim_ShotGun");
const int32_t HeroAnimData::STATE_AIM_SNIPER = StringToHash("Aim_Sniper");
const int32_t HeroAnimData::STATE_MELEE_WAITING = StringToHash("MeleeWaiting");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_1 = StringToHash("SuccessType1");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_2 = StringToHash("SuccessType2");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_3 = StringToHash("SuccessType3");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_4 = StringToHash("SuccessType4");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_5 = StringToHash("SuccessType5");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_6 = StringToHash("SuccessType6");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_7 = StringToHash("SuccessType7");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_8 = StringToHash("SuccessType8");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_9 = StringToHash("SuccessType9");
const int32_t HeroAnimData::STATE_MELEE_SUCCESS_10 = StringToHash("SuccessType10");
const int32_t HeroAnimData::STATE_WAIT_FOR_IMMEDIATE_ATTACK = StringToHash("WaitForImmediateAttack");
const int32_t HeroAnimData::STATE_THROW = StringToHash("Throw");
const int32_t HeroAnimData::STATE_SHOOT_PISTOL = StringToHash("Shoot_Pistol");
const int32_t HeroAnimData::STATE_SHOOT_SHOT_GUN = StringToHash("Shoot_ShotGun");
const int32_t HeroAnimData::STATE_SHOOT_SNIPER = StringToHash("Shoot_Sniper");
const int32_t HeroAnimData::STATE_CELEBRATION_STEP01 = StringToHash("Step01");
const int32_t HeroAnimData::STATE_CELEBRATION_STEP02 = StringToHash("Step02");
const int32_t HeroAnimData::STATE_CELEBRATION_STEP03 = StringToHash("Step03");

namespace {
// Linear search over a handful of integers. An empty list gives false, and a hash that belongs to
// no listed state is simply not found, so an unknown state answers false rather than failing.
bool In(int32_t s, std::initializer_list<int32_t> states) {
    for (int32_t x : states)
        if (x == s) return true;
    return false;
}
int32_t Curr() {
    // The single place where the predicates get their state. HeroScript::Start seeds it from
    // animator layer 0, so before that the predicates answer from whatever the static holds.
    return HeroScript::sCurrState;
}
}  // namespace

bool HeroAnimData::IsInEntryDecisionState() {
    return Curr() == STATE_ENTRY_DECISION;
}
bool HeroAnimData::IsInEntryState() {
    // Entry00 and Entry01 count as the entry; the EntryDecision state that has its own predicate
    // does not, so a caller that means the whole opening has to ask both.
    return In(Curr(), {STATE_ENTRY_00, STATE_ENTRY_01});
}
bool HeroAnimData::IsInIdleState() {
    return Curr() == STATE_IDLE;
}
bool HeroAnimData::IsInRunningState() {
    // One movement state per weapon kind, since the controller keeps a separate state for each. A
    // new weapon's movement state has to be added here before callers see the hero as running with
    // it.
    return In(Curr(), {STATE_MOVEMENT_MELEE, STATE_MOVEMENT_THROWABLE, STATE_MOVEMENT_PISTOL,
                       STATE_MOVEMENT_SNIPER, STATE_MOVEMENT_SHOT_GUN});
}
bool HeroAnimData::IsInObjectPullInState() {
    return In(Curr(), {STATE_PULL_IN_PISTOL, STATE_PULL_IN_SNIPER, STATE_PULL_IN_OBJECT});
}
bool HeroAnimData::IsInMicroMovementState() {
    // Anticipation and Landing are separate states, so this stays true across both but says
    // nothing about which of them is playing.
    return In(Curr(), {STATE_MOVEMENT_ANTICIPATION, STATE_MOVEMENT_LANDING});
}
bool HeroAnimData::IsInCrouchState() {
    return In(Curr(), {STATE_CROUCH_LEFT, STATE_CROUCH_RIGHT});
}
bool HeroAnimData::IsInReloadState() {
    // Shares IsStateReload's list, so the current-state test and the test on a given hash cannot
    // drift apart.
    return IsStateReload(Curr());
}
bool HeroAnimData::IsInAimState() {
    // Lists its states itself instead of calling IsStateAim, because the shot gun's aim counts as
    // aiming here and not there. HeroScript relies on this wider answer when it interrupts an aim
    // on a weapon switch and when it accepts a melee target.
    return In(Curr(),
              {STATE_AIM_MELEE, STATE_AIM_THROWABLE, STATE_AIM_PISTOL, STATE_AIM_SNIPER, STATE_AIM_SHOT_GUN});
}
bool HeroAnimData::IsInMeleeWaitState() {
    return Curr() == STATE_MELEE_WAITING;
}
bool HeroAnimData::IsInShootState() {
    return In(Curr(), {STATE_SHOOT_PISTOL, STATE_SHOOT_SNIPER});
}
bool HeroAnimData::IsInThrowState() {
    return Curr() == STATE_THROW;
}
bool HeroAnimData::IsInMeleeSuccessState() {
    // Any of the ten success moves gives true; which one plays is chosen by the animator from the
    // parameters set in HeroScript::RegisterHumanForMelee.
    return In(Curr(),
              {STATE_MELEE_SUCCESS_1, STATE_MELEE_SUCCESS_2, STATE_MELEE_SUCCESS_3, STATE_MELEE_SUCCESS_4,
               STATE_MELEE_SUCCESS_5, STATE_MELEE_SUCCESS_6, STATE_MELEE_SUCCESS_7, STATE_MELEE_SUCCESS_8,
               STATE_MELEE_SUCCESS_9, STATE_MELEE_SUCCESS_10});
}
bool HeroAnimData::IsInWaitForImmediateMeleeAttackState() {
    // HeroScript::RegisterHumanForMelee accepts a new target in this state as well as while
    // aiming, which is what lets one melee attack follow another directly.
    return Curr() == STATE_WAIT_FOR_IMMEDIATE_ATTACK;
}
bool HeroAnimData::IsInCelebration() {
    return In(Curr(), {STATE_CELEBRATION_STEP01, STATE_CELEBRATION_STEP02, STATE_CELEBRATION_STEP03});
}
bool HeroAnimData::IsInWaitForUserReaction() {
    // Step02 is also one of the states in IsInCelebration, so during it both predicates are true;
    // test this one first where the two need different handling.
    return Curr() == STATE_CELEBRATION_STEP02;
}
bool HeroAnimData::IsStateAim(int32_t h) {
    // Works on the hash it is given, so a caller can ask about a state other than the current one,
    // such as the one just left.
    return In(h, {STATE_AIM_MELEE, STATE_AIM_THROWABLE, STATE_AIM_PISTOL, STATE_AIM_SNIPER});
}
bool HeroAnimData::IsStateReload(int32_t h) {
    // Covers all three reload states, the shot gun's included, unlike IsStateAim.
    return In(h, {STATE_RELOAD_PISTOL, STATE_RELOAD_SHOT_GUN, STATE_RELOAD_SNIPER});
}

}  // namespace dt
