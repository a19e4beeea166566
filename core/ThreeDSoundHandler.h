// ThreeDSoundHandler: a positioned sound (pigeons, vehicles) on the audio source of its object,
// made fully 3D and routed to the ThreeDSound mixer group. It takes the clip of _MainSoundName
// when it starts; the owner may switch clips and play or stop. StopAllAudio leaves it alone.
#pragma once

#include "core/SoundManager.h"

namespace dt {

class ThreeDSoundHandler : public engine::Component {
    ENGINE_COMPONENT(ThreeDSoundHandler, engine::Component)
    static void Reflect(engine::TypeBuilder<ThreeDSoundHandler>& t);

    void SetClip(SoundManager::THREEDSOUND threeDSound_);
    void PlaySound(bool loop_, float vol_);
    void StopSound();

    engine::Ref<engine::AudioSource> mAudioSource;
    SoundManager::THREEDSOUND _MainSoundName = SoundManager::THREEDSOUND::PIEGON_IDLE;

    void Awake() override;
    void Start() override;
};

}  // namespace dt
