// DataTypes: the enumerations the game data share: mission types and content kinds of the chapter
// database, careers and gun stats of the character database, and the kinds of props a hero holds.
// They are declared here, outside their owning classes, so that the data records can use them;
// the owning classes re-export them (ChapterDBManager::MissionType, CharDBManager::Roles, ...).
#pragma once

#include "data/SaveDataInfo.h"
#include "platform/engine/ComponentType.h"

namespace dt {

enum class MissionType : int { AGENT = 0, BOSS = 1, ROUGUE = 2, COP = 3, DAILY = 4 };
ENGINE_ENUM(MissionType, "AGENT", "BOSS", "ROUGUE", "COP", "DAILY")

enum class AssetType : int { CHAPTER_INFO_DB = 0, ENVIRONMENT_SCENE = 1, MISSION_SCENE = 2, MELEE_SCENE = 3 };
ENGINE_ENUM(AssetType, "CHAPTER_INFO_DB", "ENVIRONMENT_SCENE", "MISSION_SCENE", "MELEE_SCENE")

// NONE is -1, so this enumeration has its own field reader (member names, or their values).
enum class Roles : int { AGENT = 0, COP = 1, ROUGE = 2, NONE = -1 };

// The gun stats (GUN_POWER 0 ... GUN_MELEE_POWER 5) are declared with the save records.
using Stats = CharDBStats;

// Kinds of pick-ups a hand can hold; the gameplay's Throwable and UtilityItem use these.
enum class ThrowableType : int { Bottle, Knife, Banana, Brick, Coconut, Wrench, Suitcase, Mobile, None };
ENGINE_ENUM(ThrowableType, "Bottle", "Knife", "Banana", "Brick", "Coconut", "Wrench", "Suitcase", "Mobile",
            "None")
enum class UtilityType : int { Key, None };
ENGINE_ENUM(UtilityType, "Key", "None")

}  // namespace dt

namespace engine {
template <>
const ValueOps& OpsOf<dt::Roles>();
}  // namespace engine
