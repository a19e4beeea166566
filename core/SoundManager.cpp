/*
 * Plays sounds by enumeration value. A play looks up its clip in an editor list and its mixer
 * group by type, then Play borrows a source from the pool of that kind, sets it up and starts it.
 * The pools share one bookkeeping rule: mPlayTime is stamped with the game time on hand-out and
 * put back to 0 by a coroutine once the source is silent. Start builds the pools, and until then a
 * play finds an empty pool and does nothing. The player's two switches act on mixer parameters and
 * not on single sources, so they also reach sounds that are already running.
 */
#include "core/SoundManager.h"

#include <string_view>

#include "core/SavedData.h"
#include "core/UIScreenState.h"
#include "core/lumaro/AnimationState.h"
#include "core/lumaro/StateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/engine/audio/AudioService.h"
#include "platform/engine/io/PlayerPrefs.h"

namespace dt {
namespace {

constexpr float kOnDb = 0.0f;
// In decibels an amplitude factor is 10^(dB/20): 0 dB leaves the level as it is, and -80 dB scales
// it by 0.0001, which is as good as silent.
constexpr float kOffDb = -80.0f;
constexpr float kSweepSeconds = 0.2f;

// The music and sound switches: integer preferences, so every write is flushed at once.
using Pref = SavedData::INT_PREF;
bool HasSwitch(Pref key) {
    return engine::PlayerPrefs::HasKey(SavedData::Name(key));
}
// A switch that was never stored reads as 1, so sound is on until the player turns it off.
int ReadSwitch(Pref key) {
    return SavedData::GetDataWithDefaultValues(key, 1);
}
void StoreSwitch(Pref key, int value) {
    SavedData::StoreData(key, value);
}
constexpr Pref kMusicKey = Pref::PREF_ISMUSIC;
constexpr Pref kAudioKey = Pref::PREF_ISAUDIO;

// The first entry with the name wins; later duplicates are never reached. A null result can mean a
// missing entry, logged here, or an entry whose clip did not resolve. Play treats both as nothing
// to play.
template <class List, class E>
AudioClipPtr FindClip(const List& list, E name, std::string_view kind) {
    for (const auto& entry : list)
        if (entry._SoundName == name) return entry.AudioClipSound();
    DT_LOG_ERROR("SoundManager: no {} entry for {}", kind, engine::EnumName(name));
    return nullptr;
}

void SetSwitchVolume(const engine::AudioMixer& mixer, std::string_view parameter, float db) {
    if (!mixer.SetFloat(parameter, db))
        DT_LOG_ERROR("SoundManager: the mixer has no parameter '{}'", parameter);
}

// Screens whose exit keeps a running voice-over: the briefing hands over to the mission HUD.
bool KeepsVoiceOver(const StateInfo* state) {
    // States are compared by address, so only these two shared objects match. A null state matches
    // neither and lets the voice-over be cut.
    return state == &UIScreenState::MissionDetail || state == &UIScreenState::HUD;
}

}  // namespace

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    // The strings are the keys under which content sets the fields and by which messages are sent,
    // so renaming a member must leave its string alone.
    t.Field("_MusicSoundContainerList", &SoundManager::_MusicSoundContainerList)
        .Field("_SfxSoundContainerList", &SoundManager::_SfxSoundContainerList)
        .Field("_VoiceOverSoundContainerList", &SoundManager::_VoiceOverSoundContainerList)
        .Field("_UISoundSoundContainerList", &SoundManager::_UISoundSoundContainerList)
        .Field("_3DSoundContainerList", &SoundManager::_3DSoundContainerList)
        .Field("_No_Sfx_AudioSource_Pool", &SoundManager::_No_Sfx_AudioSource_Pool)
        .Field("_No_Music_AudioSource_Pool", &SoundManager::_No_Music_AudioSource_Pool)
        .Field("_No_VoiceOver_AudioSource_Pool", &SoundManager::_No_VoiceOver_AudioSource_Pool)
        .Field("_No_UISound_AudioSource_Pool", &SoundManager::_No_UISound_AudioSource_Pool)
        .Field("_AudioMixerContainer", &SoundManager::_AudioMixerContainer)
        .Field("_MasterMixer", &SoundManager::_MasterMixer)
        .Message("PlayQuitSound", &SoundManager::PlayQuitSound)
        .Message("PlayMeleeFightSound", &SoundManager::PlayMeleeFightSound)
        .Message("StopAllAudio", &SoundManager::StopAllAudio)
        .Order(-50);  // wakes and starts before the sound components of its scene
}

SoundManager::SoundManager()
    : mQuitVoiceOverSoundList{VOICEOVER::Quit_1, VOICEOVER::Quit_2},
      mMeleeFightVoiceOverSoundList{VOICEOVER::Melee_Fight_1, VOICEOVER::Melee_Fight_2,
                                    VOICEOVER::Melee_Fight_3} {}

// The pool and mixer lists hold types that are only forward declared where the class is defined.
// The constructor and destructor are defined here, where those types are complete.
SoundManager::~SoundManager() = default;

void SoundManager::OnEnable() {
    // The subscription is keyed by this and its callback captures this, so OnDisable has to remove
    // it; otherwise the event would go on calling a disabled or destroyed manager.
    AnimationState::OnExitAnimationStart.Add(this, [this] { CbUiExitAnimatioStart(); });
}

void SoundManager::OnDisable() {
    AnimationState::OnExitAnimationStart.Remove(this);
}

void SoundManager::Start() {
    // The pools come first because the sweep started next walks them. HandleVolumeChange then
    // carries the stored switches over to the mixer.
    InitAudioSourcePool();
    StartCoroutine(CheckForQueueStatus());
    HandleVolumeChange();
}

void SoundManager::OnDestroy() {
    ReleaseInstance();
}

// ---- pools ---------------------------------------------------------------------------------------

void SoundManager::InitAudioSourcePool() {
    // This method is public, so the flag keeps a second call from adding another set of sources to
    // the game object.
    if (mPoolsMade) return;
    mPoolsMade = true;
    AddPool(mSFXAudioSourcePoolList, _No_Sfx_AudioSource_Pool, GetAudiioMixerGroup(AudioMixerGroupType::SFX));
    // Music sources start without a group because PlayMusicSound lets the caller choose one and
    // Play assigns it each time. The other three pools get their fixed group here, once.
    AddPool(mMusicAudioSourcePoolList, _No_Music_AudioSource_Pool, {});
    AddPool(mUISoundAudioSourcePoolList, _No_UISound_AudioSource_Pool,
            GetAudiioMixerGroup(AudioMixerGroupType::UISound));
    AddPool(mVoiceOverAudioSourcePoolList, _No_VoiceOver_AudioSource_Pool,
            GetAudiioMixerGroup(AudioMixerGroupType::VoiceOver));
}

void SoundManager::AddPool(std::vector<AudioSourceContainer>& pool, int count,
                           const engine::AudioMixerGroup& group) {
    // A pool is made once; an editor value beyond this is a typo, not a wish for a thousand voices.
    constexpr int kMaxPool = 64;
    if (count < 0 || count > kMaxPool) {
        DT_LOG_ERROR("SoundManager: pool size {} out of 0..{}", count, kMaxPool);
        // The size is clamped and the pool still made: 100 becomes 64, and -3 becomes 0. With 0
        // the pool stays empty, and each play from it is logged and refused.
        count = count < 0 ? 0 : kMaxPool;
    }
    for (int i = 0; i < count; ++i) {
        auto* s = gameObject()->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->outputAudioMixerGroup = group;
        // A play time of 0 marks the new source as free.
        pool.emplace_back(s, 0.0f);
    }
}

// Picks the source for the next sound and stamps it as taken. While at least one entry counts as
// free, the first source that is not playing is used. Otherwise the entry with the smallest stamp
// is taken over, even if it is still sounding. With two sources stamped 3.0 and 5.0, none is free,
// so the one from 3.0 is chosen and its stamp becomes the current time.
engine::AudioSource* SoundManager::GetAudioSource(
    std::vector<AudioSourceContainer>& audioSourceContainerList_) {
    if (audioSourceContainerList_.empty()) {
        DT_LOG_ERROR("SoundManager: a sound pool is empty");
        return nullptr;
    }
    int freeCount = 0;
    for (const auto& c : audioSourceContainerList_)
        if (c.mPlayTime <= 0.0f) ++freeCount;
    AudioSourceContainer* chosen = nullptr;
    if (freeCount > 0) {
        for (auto& c : audioSourceContainerList_) {
            engine::AudioSource* s = c.Asr();
            if (s && !s->isPlaying()) {
                chosen = &c;
                break;
            }
        }
    }
    // Also when every source counted free is busy (handed out at game time 0): steal, never fail.
    if (!chosen) chosen = GetMinTimeAudioSourceContainer(audioSourceContainerList_);
    chosen->mPlayTime = engine::Time::time;
    // Still null if the chosen entry's source no longer exists; Play checks for that.
    return chosen->Asr();
}

AudioSourceContainer* SoundManager::GetMinTimeAudioSourceContainer(std::vector<AudioSourceContainer>& asr_) {
    AudioSourceContainer* best = nullptr;
    // The strict comparison keeps the earlier entry on equal stamps. The result is null only for
    // an empty pool, which GetAudioSource has already turned away.
    for (auto& c : asr_)
        if (!best || c.mPlayTime < best->mPlayTime) best = &c;
    return best;
}

// Frees sources that have gone silent, whether the clip ran out or StopPool stopped it, since
// neither resets the stamp. A source that ends just after a sweep stays marked as taken until the
// next one, about 0.2 seconds later. Sources that no longer exist are also marked free here.
engine::Routine SoundManager::CheckForQueueStatus() {
    while (true) {
        for (auto* pool : {&mSFXAudioSourcePoolList, &mMusicAudioSourcePoolList, &mUISoundAudioSourcePoolList,
                           &mVoiceOverAudioSourcePoolList}) {
            for (auto& c : *pool) {
                if (c.mPlayTime <= 0.0f) continue;
                engine::AudioSource* s = c.Asr();
                if (!s || !s->isPlaying()) c.mPlayTime = 0.0f;
            }
        }
        co_await engine::WaitForSeconds{kSweepSeconds};
    }
}

// The shared path of all plays. Clip and group are checked before a source is requested, so a
// refused sound neither interrupts a running one nor changes a stamp. The returned source still
// belongs to its pool: a later play may take it over, so a caller that keeps the pointer may find
// it playing something else.
engine::AudioSource* SoundManager::Play(std::vector<AudioSourceContainer>& pool, const AudioClipPtr& clip,
                                        const engine::AudioMixerGroup& group, bool loop, float volume,
                                        bool setGroup) {
    if (!clip) return nullptr;
    if (group.empty()) {
        // Unrouted, it would escape the player's switches.
        DT_LOG_ERROR("SoundManager: no mixer group for this sound; not played");
        return nullptr;
    }
    engine::AudioSource* s = GetAudioSource(pool);
    if (!s) return nullptr;
    // Loop, clip and volume are written on every play because a reused source still carries the
    // values of its previous sound.
    s->loop = loop;
    s->clip = engine::AssetRef{clip->name};
    s->volume = volume;
    if (setGroup) s->outputAudioMixerGroup = group;
    s->Play();
    return s;
}

// ---- plays and stops ----------------------------------------------------------------------------

void SoundManager::PlaySFXSound(SFX soundName_, bool loop_, float volume_) {
    PlaySFXSoundReturnVal(soundName_, loop_, volume_);
}

engine::AudioSource* SoundManager::PlaySFXSoundReturnVal(SFX soundName_, bool loop_, float volume_) {
    // The group is passed although the source already has it from AddPool: Play uses it here only
    // to refuse the sound when the group is missing.
    return Play(mSFXAudioSourcePoolList, GetSfxAudioClip(soundName_),
                GetAudiioMixerGroup(AudioMixerGroupType::SFX), loop_, volume_, false);
}

void SoundManager::PlayMusicSound(MUSIC soundName_, bool loop_, float volume_,
                                  AudioMixerGroupType audioMixerGroupType_) {
    DT_LOG_DEBUG("PlayMusicSound {}", engine::EnumName(soundName_));
    // Nothing stops the track already playing. With the default pool of two, two tracks can sound
    // together, and a third takes over the one started first.
    Play(mMusicAudioSourcePoolList, GetMusicAudioClip(soundName_), GetAudiioMixerGroup(audioMixerGroupType_),
         loop_, volume_, true);
}

void SoundManager::PlayUISound(UISOUND soundName_, bool loop_, float volume_) {
    Play(mUISoundAudioSourcePoolList, GetUISoundAudioClip(soundName_),
         GetAudiioMixerGroup(AudioMixerGroupType::UISound), loop_, volume_, false);
}

void SoundManager::PlayVoiceOverSound(VOICEOVER soundName_, bool loop_, float volume_) {
    Play(mVoiceOverAudioSourcePoolList, GetVoiceOverAudioClip(soundName_),
         GetAudiioMixerGroup(AudioMixerGroupType::VoiceOver), loop_, volume_, false);
}

void SoundManager::StopPool(std::vector<AudioSourceContainer>& pool) {
    // Only the sources are stopped; their stamps stay until the next sweep clears them.
    for (auto& c : pool)
        if (engine::AudioSource* s = c.Asr()) s->Stop();
}

void SoundManager::StopSFXSound() {
    StopPool(mSFXAudioSourcePoolList);
}
void SoundManager::StopMusicSound() {
    StopPool(mMusicAudioSourcePoolList);
}
void SoundManager::StopUISound() {
    StopPool(mUISoundAudioSourcePoolList);
}
void SoundManager::StopVoiceOverSound() {
    StopPool(mVoiceOverAudioSourcePoolList);
}

void SoundManager::StopAllAudio() {
    StopVoiceOverSound();
    StopMusicSound();
    StopSFXSound();
    StopUISound();
}

void SoundManager::PlayQuitSound() {
    // An empty list would leave no valid index to draw.
    if (mQuitVoiceOverSoundList.empty()) return;
    PlayVoiceOverSound(mQuitVoiceOverSoundList[engine::Random::Range(0, int(mQuitVoiceOverSoundList.size()))],
                       false, 1.0f);
}

void SoundManager::PlayMeleeFightSound() {
    if (mMeleeFightVoiceOverSoundList.empty()) return;
    PlayVoiceOverSound(
        mMeleeFightVoiceOverSoundList[engine::Random::Range(0, int(mMeleeFightVoiceOverSoundList.size()))],
        false, 1.0f);
}

void SoundManager::CbUiExitAnimatioStart() {
    StateController* controller = StateController::Instance();
    // Without a controller the state is null, and the voice-over is stopped.
    if (KeepsVoiceOver(controller ? controller->CurrentState() : nullptr)) return;
    StopVoiceOverSound();
}

// ---- switches -----------------------------------------------------------------------------------

void SoundManager::HandleVolumeChange() {
    // Absent switches are written out as 1 so that they exist in the preferences from the first
    // start. With music stored as 0 and sound as 1, the lines below set "musicVol" to -80 dB and
    // "audioVol" to 0 dB.
    if (!HasSwitch(kMusicKey)) StoreSwitch(kMusicKey, 1);
    if (!HasSwitch(kAudioKey)) StoreSwitch(kAudioKey, 1);
    SetSwitchVolume(_MasterMixer, "musicVol", ReadSwitch(kMusicKey) == 1 ? kOnDb : kOffDb);
    SetSwitchVolume(_MasterMixer, "audioVol", ReadSwitch(kAudioKey) == 1 ? kOnDb : kOffDb);
}

// Silences the mixer without touching the stored switches, which is what lets UnMuteSound restore
// the player's choice. A switch at 0 is skipped because HandleVolumeChange has already turned its
// parameter down.
void SoundManager::MuteSound() {
    if (ReadSwitch(kAudioKey) != 0) SetSwitchVolume(_MasterMixer, "audioVol", kOffDb);
    if (ReadSwitch(kMusicKey) != 0) SetSwitchVolume(_MasterMixer, "musicVol", kOffDb);
}

// Raises only what the player has switched on. With music at 0 and sound at 1, "audioVol" returns
// to 0 dB while "musicVol" stays at -80 dB.
void SoundManager::UnMuteSound() {
    if (ReadSwitch(kAudioKey) != 0) SetSwitchVolume(_MasterMixer, "audioVol", kOnDb);
    if (ReadSwitch(kMusicKey) != 0) SetSwitchVolume(_MasterMixer, "musicVol", kOnDb);
}

// ---- lookups ------------------------------------------------------------------------------------

AudioClipPtr SoundManager::GetSfxAudioClip(SFX soundName_) const {
    return FindClip(_SfxSoundContainerList, soundName_, "SFX");
}
AudioClipPtr SoundManager::GetMusicAudioClip(MUSIC soundName_) const {
    return FindClip(_MusicSoundContainerList, soundName_, "MUSIC");
}
AudioClipPtr SoundManager::GetVoiceOverAudioClip(VOICEOVER soundName_) const {
    return FindClip(_VoiceOverSoundContainerList, soundName_, "VOICEOVER");
}
AudioClipPtr SoundManager::GetUISoundAudioClip(UISOUND soundName_) const {
    return FindClip(_UISoundSoundContainerList, soundName_, "UISOUND");
}
AudioClipPtr SoundManager::GetThreeDSoundAudioClip(THREEDSOUND soundName_) const {
    return FindClip(_3DSoundContainerList, soundName_, "THREEDSOUND");
}

engine::AudioMixerGroup SoundManager::GetAudiioMixerGroup(AudioMixerGroupType audioMixerGroupType_) const {
    for (const auto& c : _AudioMixerContainer) {
        if (c.mAudioMixerGroupType != audioMixerGroupType_) continue;
        // The first entry of the type decides. If the mixer does not know its group, the search
        // ends with an empty group, even if a later entry has the same type.
        if (c.mAudioMixerGroup.Index() >= 0) return c.mAudioMixerGroup;
        DT_LOG_ERROR("SoundManager: the mixer has no group '{}'", c.mAudioMixerGroup.name);
        return {};
    }
    DT_LOG_ERROR("SoundManager: no mixer group of type {}", engine::EnumName(audioMixerGroupType_));
    return {};
}

// ---- records ------------------------------------------------------------------------------------

AudioClipPtr SoundClip(const engine::AssetRef& clip_) {
    // An empty reference gives null without asking the clip library.
    return clip_.empty() ? nullptr : engine::AudioService::Clips().Get(clip_.name);
}

void AudioMixerGroupContainer::Reflect(engine::RecordBuilder<AudioMixerGroupContainer>& r) {
    r.Field("mAudioMixerGroup", &AudioMixerGroupContainer::mAudioMixerGroup)
        .Field("mAudioMixerGroupType", &AudioMixerGroupContainer::mAudioMixerGroupType);
}

}  // namespace dt
