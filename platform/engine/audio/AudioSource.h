// AudioSource: plays a clip of the clip library, by name, through the run's audio system. Settings
// are public fields, pushed to the voice before every call and once a frame; a 3D source
// (spatialBlend > 0) is heard from its object's position. With playOnAwake it plays each time it
// is enabled; disabling it stops it. isPlaying() turns false once a clip that does not loop has
// played for its length / pitch seconds of real time.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/audio/AudioMixerGroup.h"
#include "platform/engine/audio/AudioSystem.h"

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource, Component)
    static void Reflect(TypeBuilder<AudioSource>& t);
    ~AudioSource() override;

    AssetRef clip;
    AudioMixerGroup outputAudioMixerGroup;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AssetRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    float time() const;
    void SetTime(float seconds);
    // The length of the clip in seconds, 0 without one.
    float clipLength() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: pushes every source's settings and position (AudioService::Update).
    static void SyncAll();

private:
    LiveSlot mLive;  // in the list of live ones
    audio::Voice* Voice() const;
    audio::Voice* Push();

    audio::VoiceHandle mHandle;
    std::string mResolvedClip;
    std::string mResolvedGroup;
    int mGroupIndex = -1;
};

}  // namespace engine
