// HeroAnimData: the hero animator's triggers, parameters and states as name hashes, and the
// predicates over the hero's current state (HeroScript::sCurrState) that the cameras, the HUD,
// the weapon wheel, the first-person view, the pick-ups and the NPCs ask.
#pragma once

#include <cstdint>

namespace dt {

struct HeroAnimData {
    // Triggers.
    static const int32_t TRIGGER_ENTRY, TRIGGER_MOVEMENT, TRIGGER_MICRO_MOVEMENT, TRIGGER_CROUCH, TRIGGER_AIM,
        TRIGGER_ATTACK, TRIGGER_MELEE_WAITING, TRIGGER_RELOAD, TRIGGER_HURT, TRIGGER_DEATH,
        TRIGGER_INTERRUPT_ENTRY, TRIGGER_USER_REACTED_ON, TRIGGER_OBJECT_PULL_IN, TRIGGER_OBJECT_PULL_OUT;
    // Parameters.
    static const int32_t PARAM_SPEED, PARAM_TIME_SCALE, PARAM_IS_LEFT_CROUCH, PARAM_WEAPON_TYPE,
        PARAM_GUN_TYPE, PARAM_THROWABLE_TYPE, PARAM_UTILITY_TYPE, PARAM_MELEE_RESULT_FLAG, PARAM_ROLE,
        PARAM_UPGRADE, PARAM_MELEE_RANDOM, PARAM_RANDOM, PARAM_MELEE_IS_FAIL_BY_FEMALE,
        PARAM_MICRO_MOVEMENT_TYPE, PARAM_IS_ALLOWED_FOR_IMMEDIATE_ATTACK, PARAM_OBJECT_ID, PARAM_CELEBRATION,
        PARAM_ENTRY_ID;
    // States.
    static const int32_t STATE_ENTRY_DECISION, STATE_ENTRY_00, STATE_ENTRY_01, STATE_IDLE,
        STATE_MOVEMENT_MELEE, STATE_MOVEMENT_THROWABLE, STATE_MOVEMENT_UTILITY, STATE_MOVEMENT_PISTOL,
        STATE_MOVEMENT_SHOT_GUN, STATE_MOVEMENT_SNIPER, STATE_PULL_IN_PISTOL, STATE_PULL_IN_SNIPER,
        STATE_PULL_IN_OBJECT, STATE_MOVEMENT_ANTICIPATION, STATE_MOVEMENT_LANDING, STATE_CROUCH_LEFT,
        STATE_CROUCH_RIGHT, STATE_RELOAD_PISTOL, STATE_RELOAD_SHOT_GUN, STATE_RELOAD_SNIPER, STATE_AIM_MELEE,
        STATE_AIM_MELEE_PRE, STATE_AIM_THROWABLE, STATE_AIM_PISTOL, STATE_AIM_SHOT_GUN, STATE_AIM_SNIPER,
        STATE_MELEE_WAITING, STATE_MELEE_SUCCESS_1, STATE_MELEE_SUCCESS_2, STATE_MELEE_SUCCESS_3,
        STATE_MELEE_SUCCESS_4, STATE_MELEE_SUCCESS_5, STATE_MELEE_SUCCESS_6, STATE_MELEE_SUCCESS_7,
        STATE_MELEE_SUCCESS_8, STATE_MELEE_SUCCESS_9, STATE_MELEE_SUCCESS_10, STATE_WAIT_FOR_IMMEDIATE_ATTACK,
        STATE_THROW, STATE_SHOOT_PISTOL, STATE_SHOOT_SHOT_GUN, STATE_SHOOT_SNIPER, STATE_CELEBRATION_STEP01,
        STATE_CELEBRATION_STEP02, STATE_CELEBRATION_STEP03;

    static bool IsInEntryDecisionState();
    static bool IsInEntryState();
    static bool IsInIdleState();
    static bool IsInRunningState();
    static bool IsInObjectPullInState();
    static bool IsInMicroMovementState();
    static bool IsInCrouchState();
    static bool IsInReloadState();
    static bool IsInAimState();
    static bool IsInMeleeWaitState();
    static bool IsInShootState();
    static bool IsInThrowState();
    static bool IsInMeleeSuccessState();
    static bool IsInWaitForImmediateMeleeAttackState();
    static bool IsInCelebration();
    static bool IsInWaitForUserReaction();
    // Aim_ShotGun is not among them: the shot gun's aim keeps the hero's facing.
    static bool IsStateAim(int32_t nameHash);
    static bool IsStateReload(int32_t nameHash);
};

}  // namespace dt
