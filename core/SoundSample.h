// SoundSample: a developer component for trying a gunshot sound and a low-pass sweep on the music:
// while withMixer is set it opens "BgMusicFilterValue" by 800 Hz a second up to 22,000 Hz.
#pragma once

#include "core/SoundManager.h"

namespace dt {

class SoundSample : public engine::Component {
    ENGINE_COMPONENT(SoundSample, engine::Component)
    static void Reflect(engine::TypeBuilder<SoundSample>& t);

    static SoundSample* SharedInstance() { return sInstance.Get(); }

    void PlayFireSound();
    // Adds another source with the gunshot clip, routed to gunshotGroup, and plays it.
    void PlayFireSoundWithAddComponenet();

    static inline engine::Ref<SoundSample> sInstance;
    engine::Ref<engine::AudioSource> GuShotShotAudioSource;
    engine::AudioMixer masterMixer{"mixer"};
    engine::AudioMixerGroup gunshotGroup;
    bool withMixer = false;
    bool mouseDown = false;
    float timeBeetweenShoot = 0.4f;
    float lowPassFilterValue = 0.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace dt
