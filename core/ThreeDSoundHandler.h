// ThreeDSoundHandler: a positioned sound (pigeons, vehicles) on its own audio source, fully 3D and
// routed to the ThreeDSound mixer group. It takes the clip of _MainSoundName when it starts; the
// owner may switch clips and play or stop. StopAllAudio leaves these sounds alone.
#pragma once

#include "core/SoundManager.h"

namespace dt {

class ThreeDSoundHandler : public engine::Component {
    ENGINE_COMPONENT(ThreeDSoundHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<ThreeDSoundHandler>& t);

    void SetClip(SoundManager::THREEDSOUND threeDSound_);
    void PlaySound(bool loop_, float vol_);
    void StopSound();

    // The object's source; null before creation or after destruction.
    AudioSource* Source() const;

    SoundManager::THREEDSOUND _MainSoundName = SoundManager::THREEDSOUND::PIEGON_IDLE;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::audio::AudioSourceHandle mAudioSource;
};

}  // namespace dt
