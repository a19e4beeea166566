// SoundSample: a developer component for trying a gunshot sound and a low-pass sweep on the music:
// while withMixer is set it opens "BgMusicFilterValue" by 800 Hz a second up to 22,000 Hz.
#pragma once

#include "core/SoundManager.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class SoundSample : public engine::Component,
                    public engine::SceneSingleton<SoundSample, engine::SingletonPolicy{
                                                                   .lookup = engine::SingletonLookup::Stored,
                                                                   .claim = engine::SingletonClaim::Latest}> {
    ENGINE_COMPONENT(SoundSample, engine::Component)
    static void Reflect(engine::TypeBuilder<SoundSample>& t);

    // The newest sample; never searched for.
    static SoundSample* SharedInstance() { return Instance(); }

    void PlayFireSound();
    // Adds another source with the gunshot clip, routed to gunshotGroup, and plays it.
    void PlayFireSoundWithAddComponenet();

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
