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

#include "core/SoundNames.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioMixerGroup.h"
#include "platform/engine/audio/AudioSource.h"

namespace dt {

struct AudioMixerGroupContainer;
struct AudioSourceContainer;

using AudioClipPtr = std::shared_ptr<const engine::audio::AudioClip>;

// The loaded clip of a clip name; null for an empty name.
AudioClipPtr SoundClip(const engine::AssetRef& clip_);

// One entry of an editor clip list: a member of the sound enumeration E and its clip. Content
// writes {"_SoundName": "<member>", "_Clip": "<clip>"}.
template <class E>
struct SoundContainer {
    E _SoundName{};
    engine::AssetRef _Clip;
    SoundContainer() = default;
    SoundContainer(E name, engine::AssetRef clip) : _SoundName(name), _Clip(std::move(clip)) {}
    E SoundName() const { return _SoundName; }
    AudioClipPtr AudioClipSound() const { return SoundClip(_Clip); }
    static void Reflect(engine::RecordBuilder<SoundContainer>& r) {
        r.Field("_SoundName", &SoundContainer::_SoundName).Field("_Clip", &SoundContainer::_Clip);
    }
};

class SoundManager : public engine::Component,
                     public engine::SceneSingleton<SoundManager, engine::singleton::kFind> {
    ENGINE_COMPONENT(SoundManager, engine::Component)
    static void Reflect(engine::TypeBuilder<SoundManager>& t);

    // The sound enumerations (core/SoundNames.h), by their names here.
    using SFX = sound::SFX;
    using MUSIC = sound::MUSIC;
    using VOICEOVER = sound::VOICEOVER;
    using UISOUND = sound::UISOUND;
    using THREEDSOUND = sound::THREEDSOUND;
    using AudioMixerGroupType = sound::AudioMixerGroupType;

    SoundManager();
    ~SoundManager() override;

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

    std::vector<SoundContainer<MUSIC>> _MusicSoundContainerList;
    std::vector<SoundContainer<SFX>> _SfxSoundContainerList;
    std::vector<SoundContainer<VOICEOVER>> _VoiceOverSoundContainerList;
    std::vector<SoundContainer<UISOUND>> _UISoundSoundContainerList;
    std::vector<SoundContainer<THREEDSOUND>> _3DSoundContainerList;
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
