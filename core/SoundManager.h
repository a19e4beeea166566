// SoundManager: the scene singleton through which the game plays every two-dimensional sound:
// effects, music, voice-overs and interface sounds. Clips are chosen by enumeration value from
// editor lists; each kind of sound has its own pool of audio sources made once at start, and a
// play takes an idle source or, when every source is taken, the one handed out longest ago. All
// sources play through the mixer, whose exposed "musicVol" and "audioVol" carry the player's
// music and sound switches (integer preferences PREF_ISMUSIC and PREF_ISAUDIO).
//   SoundManager::Instance()->PlaySFXSound(SoundManager::SFX::ZOOM_IN, false, 1.0f);
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixerGroup.h"
#include "platform/engine/audio/AudioSource.h"

namespace dt {

struct SoundContainer_SFX;
struct SoundContainer_MUSIC;
struct SoundContainer_VOICEOVER;
struct SoundContainer_UISOUND;
struct SoundContainer_THREEDSOUND;
struct AudioMixerGroupContainer;
struct AudioSourceContainer;

using AudioClipPtr = std::shared_ptr<const engine::audio::AudioClip>;

class SoundManager : public engine::Component {
    ENGINE_COMPONENT(SoundManager, engine::Component)
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

    enum class SFX : int32_t {
        SHOOT_PISTOL,
        SHOOT_SNIPER,
        SHOOT_SUBMISSION,
        FOOTSTEP,
        ZOOM_IN,
        ZOOM_OUT,
        WEAPON_SWITCH,
        MELEELIFTING,
        MELEEPUNGI,
        MELEERANDOM01,
        MELEERANDOM02,
        MELEERANDOM03,
        MELEESPECIAL01,
        MELEESPECIAL02,
        RELOADING_1,
        THROWABLE,
        JUMP01,
        LANDING01,
        BULLET_TRAIL,
        RELOADING_2,
        JUMP02,
        JUMP03,
        LAND02,
        LAND03,
        FEMALE_DEATH,
        MALE_DEATH,
        UPGRADE_SUCCESS,
        CHAPTER_UNLOCK,
        LEVEL_UP,
        TARGET_HIT,
        TARGET_INNOCENT_HIT,
        TARGET_TIME_BEEP,
        TARGET_FEMALE_HIT
    };
    ENGINE_NESTED_ENUM(SFX, "SHOOT_PISTOL", "SHOOT_SNIPER", "SHOOT_SUBMISSION", "FOOTSTEP", "ZOOM_IN",
                       "ZOOM_OUT", "WEAPON_SWITCH", "MELEELIFTING", "MELEEPUNGI", "MELEERANDOM01",
                       "MELEERANDOM02", "MELEERANDOM03", "MELEESPECIAL01", "MELEESPECIAL02", "RELOADING_1",
                       "THROWABLE", "JUMP01", "LANDING01", "BULLET_TRAIL", "RELOADING_2", "JUMP02", "JUMP03",
                       "LAND02", "LAND03", "FEMALE_DEATH", "MALE_DEATH", "UPGRADE_SUCCESS", "CHAPTER_UNLOCK",
                       "LEVEL_UP", "TARGET_HIT", "TARGET_INNOCENT_HIT", "TARGET_TIME_BEEP",
                       "TARGET_FEMALE_HIT")
    enum class MUSIC : int32_t { MAIN_BG, MUMBAI_AMBIENT, DESERT_AMBIENT };
    ENGINE_NESTED_ENUM(MUSIC, "MAIN_BG", "MUMBAI_AMBIENT", "DESERT_AMBIENT")
    enum class VOICEOVER : int32_t {
        RoleSelection,
        Welcome_Official,
        LevelUp,
        Feedback,
        Rateit_1,
        RateIt_2,
        Agent_Entry,
        Cop_Entry,
        Rogue_Entry,
        Quit_1,
        Quit_2,
        Melee_Fight_1,
        Melee_Fight_2,
        Melee_Fight_3,
        Funny_Element_1,
        Funny_Element_2,
        Funny_Element_3,
        Funny_Element_4,
        Funny_Element_5,
        Funny_Element_6,
        Retry_1,
        Retry_2,
        Retry_3,
        Retry_4,
        Retry_5,
        Retry_6,
        Retry_7,
        Retry_8,
        Retry_9,
        Retry_10,
        Retry_11,
        Bracelet_Check,
        Goggle_Check,
        Armor_Check,
        Gun_Check,
        Win_Screen_Kaamal,
        Win_Screen_WellPlayed,
        Win_Screen_TooGood
    };
    ENGINE_NESTED_ENUM(VOICEOVER, "RoleSelection", "Welcome_Official", "LevelUp", "Feedback", "Rateit_1",
                       "RateIt_2", "Agent_Entry", "Cop_Entry", "Rogue_Entry", "Quit_1", "Quit_2",
                       "Melee_Fight_1", "Melee_Fight_2", "Melee_Fight_3", "Funny_Element_1",
                       "Funny_Element_2", "Funny_Element_3", "Funny_Element_4", "Funny_Element_5",
                       "Funny_Element_6", "Retry_1", "Retry_2", "Retry_3", "Retry_4", "Retry_5", "Retry_6",
                       "Retry_7", "Retry_8", "Retry_9", "Retry_10", "Retry_11", "Bracelet_Check",
                       "Goggle_Check", "Armor_Check", "Gun_Check", "Win_Screen_Kaamal",
                       "Win_Screen_WellPlayed", "Win_Screen_TooGood")
    enum class UISOUND : int32_t {
        BUTTON_CLICK,
        POWERUP_BUTTON_CLICK,
        POPUP,
        COIN_INCREMENT,
        NAVIGATION_ARROW
    };
    ENGINE_NESTED_ENUM(UISOUND, "BUTTON_CLICK", "POWERUP_BUTTON_CLICK", "POPUP", "COIN_INCREMENT",
                       "NAVIGATION_ARROW")
    enum class THREEDSOUND : int32_t { PIEGON_IDLE, PIEGON_FLY, BUS_ENGINE, RIKSHAW_ENGINE, TAXI_ENGINE };
    ENGINE_NESTED_ENUM(THREEDSOUND, "PIEGON_IDLE", "PIEGON_FLY", "BUS_ENGINE", "RIKSHAW_ENGINE",
                       "TAXI_ENGINE")
    enum class AudioMixerGroupType : int32_t {
        Default,
        Music_Ambience,
        Music_Menu,
        SFX,
        ThreeDSound,
        UISound,
        VoiceOver
    };
    ENGINE_NESTED_ENUM(AudioMixerGroupType, "Default", "Music_Ambience", "Music_Menu", "SFX", "ThreeDSound",
                       "UISound", "VoiceOver")

    SoundManager();
    ~SoundManager() override;

    // sInstance, else the first one in the loaded scenes; never creates one.
    static SoundManager* Instance();

    void PlaySFXSound(SFX soundName_, bool loop_, float volume_);
    // Null when nothing was played (no clip, no group, empty pool).
    engine::AudioSource* PlaySFXSoundReturnVal(SFX soundName_, bool loop_, float volume_);
    void PlayMusicSound(MUSIC soundName_, bool loop_, float volume_,
                        AudioMixerGroupType audioMixerGroupType_);
    void PlayUISound(UISOUND soundName_, bool loop_, float volume_);
    void PlayVoiceOverSound(VOICEOVER soundName_, bool loop_, float volume_);

    void StopSFXSound();
    void StopMusicSound();
    void StopUISound();
    void StopVoiceOverSound();
    // Voice-over, music, effect and interface pools, in this order; 3D sources are left alone.
    void StopAllAudio();

    void PlayQuitSound();
    void PlayMeleeFightSound();
    void PlayEntryFightSound() {}
    void CbMeleeStateChageEvent(int /*meleeState_*/) {}
    void PlayNavigatioArrowClicked(glm::vec3 /*pos_*/) {}

    // Creates the two switches as 1 when absent, then sets "musicVol" and "audioVol" to 0 dB for a
    // switch of 1 and to -80 dB otherwise. The options screen calls it after storing a switch.
    void HandleVolumeChange();
    void MuteSound();
    void UnMuteSound();

    AudioClipPtr GetSfxAudioClip(SFX soundName_) const;
    AudioClipPtr GetMusicAudioClip(MUSIC soundName_) const;
    AudioClipPtr GetVoiceOverAudioClip(VOICEOVER soundName_) const;
    AudioClipPtr GetUISoundAudioClip(UISOUND soundName_) const;
    AudioClipPtr GetThreeDSoundAudioClip(THREEDSOUND soundName_) const;
    // The group of the first _AudioMixerContainer entry of that type; empty (logged) when none or
    // when the mixer lacks it.
    engine::AudioMixerGroup GetAudiioMixerGroup(AudioMixerGroupType audioMixerGroupType_) const;

    engine::AudioSource* GetAudioSource(std::vector<AudioSourceContainer>& audioSourceContainerList_);
    AudioSourceContainer* GetMinTimeAudioSourceContainer(std::vector<AudioSourceContainer>& asr_);
    void InitAudioSourcePool();
    engine::Routine CheckForQueueStatus();
    // The voice-over cut: a screen started its exit animation (subscribed while enabled).
    void CbUiExitAnimatioStart();

    static inline engine::Ref<SoundManager> sInstance;

    std::vector<SoundContainer_MUSIC> _MusicSoundContainerList;
    std::vector<SoundContainer_SFX> _SfxSoundContainerList;
    std::vector<SoundContainer_VOICEOVER> _VoiceOverSoundContainerList;
    std::vector<SoundContainer_UISOUND> _UISoundSoundContainerList;
    std::vector<SoundContainer_THREEDSOUND> _3DSoundContainerList;
    int _No_Sfx_AudioSource_Pool = 8;
    int _No_Music_AudioSource_Pool = 2;
    int _No_VoiceOver_AudioSource_Pool = 2;
    int _No_UISound_AudioSource_Pool = 4;
    std::vector<AudioSourceContainer> mSFXAudioSourcePoolList;
    std::vector<AudioSourceContainer> mMusicAudioSourcePoolList;
    std::vector<AudioSourceContainer> mVoiceOverAudioSourcePoolList;
    std::vector<AudioSourceContainer> mUISoundAudioSourcePoolList;
    std::vector<AudioMixerGroupContainer> _AudioMixerContainer;
    engine::AudioMixer _MasterMixer{"mixer"};
    std::vector<VOICEOVER> mQuitVoiceOverSoundList;
    std::vector<VOICEOVER> mMeleeFightVoiceOverSoundList;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::AudioSource* Play(std::vector<AudioSourceContainer>& pool, const AudioClipPtr& clip,
                              const engine::AudioMixerGroup& group, bool loop, float volume, bool setGroup);
    void AddPool(std::vector<AudioSourceContainer>& pool, int count, const engine::AudioMixerGroup& group);
    static void StopPool(std::vector<AudioSourceContainer>& pool);
    bool mPoolsMade = false;
};

struct SoundContainer_SFX {
    SoundManager::SFX _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer_SFX() = default;
    SoundContainer_SFX(SoundManager::SFX name, engine::AssetRef clip)
        : _SoundName(name), _Clip(std::move(clip)) {}
    SoundManager::SFX SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const;
    static void Reflect(engine::RecordBuilder<SoundContainer_SFX>& r);
};
struct SoundContainer_MUSIC {
    SoundManager::MUSIC _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer_MUSIC() = default;
    SoundContainer_MUSIC(SoundManager::MUSIC name, engine::AssetRef clip)
        : _SoundName(name), _Clip(std::move(clip)) {}
    SoundManager::MUSIC SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const;
    static void Reflect(engine::RecordBuilder<SoundContainer_MUSIC>& r);
};
struct SoundContainer_VOICEOVER {
    SoundManager::VOICEOVER _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer_VOICEOVER() = default;
    SoundContainer_VOICEOVER(SoundManager::VOICEOVER name, engine::AssetRef clip)
        : _SoundName(name), _Clip(std::move(clip)) {}
    SoundManager::VOICEOVER SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const;
    static void Reflect(engine::RecordBuilder<SoundContainer_VOICEOVER>& r);
};
struct SoundContainer_UISOUND {
    SoundManager::UISOUND _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer_UISOUND() = default;
    SoundContainer_UISOUND(SoundManager::UISOUND name, engine::AssetRef clip)
        : _SoundName(name), _Clip(std::move(clip)) {}
    SoundManager::UISOUND SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const;
    static void Reflect(engine::RecordBuilder<SoundContainer_UISOUND>& r);
};
struct SoundContainer_THREEDSOUND {
    SoundManager::THREEDSOUND _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer_THREEDSOUND() = default;
    SoundContainer_THREEDSOUND(SoundManager::THREEDSOUND name, engine::AssetRef clip)
        : _SoundName(name), _Clip(std::move(clip)) {}
    SoundManager::THREEDSOUND SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const;
    static void Reflect(engine::RecordBuilder<SoundContainer_THREEDSOUND>& r);
};

// A mixer group and the type the game asks for it by.
struct AudioMixerGroupContainer {
    engine::AudioMixerGroup mAudioMixerGroup;
    SoundManager::AudioMixerGroupType mAudioMixerGroupType{};
    AudioMixerGroupContainer() = default;
    AudioMixerGroupContainer(std::string group, SoundManager::AudioMixerGroupType type)
        : mAudioMixerGroup{std::move(group)}, mAudioMixerGroupType(type) {}
    const engine::AudioMixerGroup& AudioMixerGroupComponent() const { return mAudioMixerGroup; }
    SoundManager::AudioMixerGroupType AudioMixerGroupType() const { return mAudioMixerGroupType; }
    static void Reflect(engine::RecordBuilder<AudioMixerGroupContainer>& r);
};

// One pooled source and the game time at which it was last handed out (0 or less: free).
struct AudioSourceContainer {
    engine::Ref<engine::AudioSource> mAsr;
    float mPlayTime = 0.0f;
    AudioSourceContainer(engine::AudioSource* asr, float playTime) : mAsr(asr), mPlayTime(playTime) {}
    engine::AudioSource* Asr() const { return mAsr.Get(); }
    float PlayTime() const { return mPlayTime; }
};

}  // namespace dt
