// WeaponTypes: the hero's weapon kinds, declared outside HeroScript so that the mission rules, the
// HUD's notifications and the NPC seam can name them without the whole hero controller;
// HeroScript re-exports them (HeroScript::WeaponType, HeroScript::MeleeState).
#pragma once

#include "data/DataTypes.h"
#include "platform/engine/ComponentType.h"

namespace dt {

enum class WeaponType : int { Melee = 0, Throwable = 1, Utility = 2, Gun = 3 };
ENGINE_ENUM(WeaponType, "Melee", "Throwable", "Utility", "Gun")

enum class MeleeState : int { START = 0, END = 1 };
ENGINE_ENUM(MeleeState, "START", "END")

// The boxed sub-type of a weapon-wheel choice: a ThrowableType or UtilityType value, -1 for none.
constexpr int kNoWeaponSubType = -1;

}  // namespace dt
