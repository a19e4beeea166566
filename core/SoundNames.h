// SoundNames: the game's sound enumerations, kept once (each enum and its names in one line). A clip is
// chosen by member (the clip's name is the member name); content names members as text. SoundManager plays
// them, the sound generator (tools/sound-gen) makes one clip per member and the content tests check that
// every member has one; all three read the lists here. A new sound is a new member at the end (members are
// stored by value) plus its recipe in the generator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EnumName.h"

namespace dt::sound {

ENGINE_ENUM_CLASS(SFX, int32_t, SHOOT_PISTOL, SHOOT_SNIPER, SHOOT_SUBMISSION, FOOTSTEP, ZOOM_IN, ZOOM_OUT,
                  WEAPON_SWITCH, MELEELIFTING, MELEEPUNGI, MELEERANDOM01, MELEERANDOM02, MELEERANDOM03,
                  MELEESPECIAL01, MELEESPECIAL02, RELOADING_1, THROWABLE, JUMP01, LANDING01, BULLET_TRAIL,
                  RELOADING_2, JUMP02, JUMP03, LAND02, LAND03, FEMALE_DEATH, MALE_DEATH, UPGRADE_SUCCESS,
                  CHAPTER_UNLOCK, LEVEL_UP, TARGET_HIT, TARGET_INNOCENT_HIT, TARGET_TIME_BEEP,
                  TARGET_FEMALE_HIT)

ENGINE_ENUM_CLASS(MUSIC, int32_t, MAIN_BG, MUMBAI_AMBIENT, DESERT_AMBIENT)

ENGINE_ENUM_CLASS(VOICEOVER, int32_t, RoleSelection, Welcome_Official, LevelUp, Feedback, Rateit_1, RateIt_2,
                  Agent_Entry, Cop_Entry, Rogue_Entry, Quit_1, Quit_2, Melee_Fight_1, Melee_Fight_2,
                  Melee_Fight_3, Funny_Element_1, Funny_Element_2, Funny_Element_3, Funny_Element_4,
                  Funny_Element_5, Funny_Element_6, Retry_1, Retry_2, Retry_3, Retry_4, Retry_5, Retry_6,
                  Retry_7, Retry_8, Retry_9, Retry_10, Retry_11, Bracelet_Check, Goggle_Check, Armor_Check,
                  Gun_Check, Win_Screen_Kaamal, Win_Screen_WellPlayed, Win_Screen_TooGood)

ENGINE_ENUM_CLASS(UISOUND, int32_t, BUTTON_CLICK, POWERUP_BUTTON_CLICK, POPUP, COIN_INCREMENT,
                  NAVIGATION_ARROW)

ENGINE_ENUM_CLASS(THREEDSOUND, int32_t, PIEGON_IDLE, PIEGON_FLY, BUS_ENGINE, RIKSHAW_ENGINE, TAXI_ENGINE)

// The mixer groups the game asks for by type; the mixer asset maps each type to a group.
ENGINE_ENUM_CLASS(AudioMixerGroupType, int32_t, Default, Music_Ambience, Music_Menu, SFX, ThreeDSound,
                  UISound, VoiceOver)

// One sound enumeration: its name (the clip list's "kind"), whether its clips repeat (music and
// 3D sounds do), and its member names in numeric order.
struct SoundKind {
    std::string_view kind;
    bool loops;
    const std::vector<std::string>& members;
};

inline const std::vector<SoundKind>& SoundKinds() {
    static const std::vector<SoundKind> kinds = {
        {"SFX", false, EngineEnumNames(SFX{})},
        {"MUSIC", true, EngineEnumNames(MUSIC{})},
        {"VOICEOVER", false, EngineEnumNames(VOICEOVER{})},
        {"UISOUND", false, EngineEnumNames(UISOUND{})},
        {"THREEDSOUND", true, EngineEnumNames(THREEDSOUND{})},
    };
    return kinds;
}

}  // namespace dt::sound
