/*
 * Lets a developer hear a gunshot through an existing source or a newly added one, and sweeps a
 * low-pass parameter on the mixer. The sweep runs in Update, while the shots are triggered by
 * direct call or by message name.
 */
#include "core/SoundSample.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/input/Input.h"

namespace dt {
namespace {
constexpr float kOpenHz = 22000.0f;
constexpr float kSweepHzPerSecond = 800.0f;
}  // namespace

void SoundSample::Reflect(engine::TypeBuilder<SoundSample>& t) {
    t.Field("GuShotShotAudioSource", &SoundSample::GuShotShotAudioSource)
        .Field("masterMixer", &SoundSample::masterMixer)
        .Field("gunshotGroup", &SoundSample::gunshotGroup)
        .Field("withMixer", &SoundSample::withMixer)
        .Field("timeBeetweenShoot", &SoundSample::timeBeetweenShoot)
        .Field("lowPassFilterValue", &SoundSample::lowPassFilterValue)
        .Message("PlayFireSound", &SoundSample::PlayFireSound)
        .Message("PlayFireSoundWithAddComponenet", &SoundSample::PlayFireSoundWithAddComponenet);
}

void SoundSample::Awake() {
    // Each sample claims the shared instance as it wakes, so the latest one to wake is the one
    // SharedInstance returns.
    ClaimInstance();
}

void SoundSample::OnDestroy() {
    ReleaseInstance();
}

void SoundSample::Update() {
    mouseDown = engine::Input::GetMouseButton(0);
    // Starting from 0 the sweep takes 22,000 / 800 = 27.5 seconds. The limit is tested before the
    // step, so the last value may pass it by less than one frame's step. Clearing withMixer pauses
    // the sweep, and setting it again resumes from the value reached.
    if (withMixer && lowPassFilterValue < kOpenHz) {
        lowPassFilterValue += kSweepHzPerSecond * engine::Time::deltaTime;
        masterMixer.SetFloat("BgMusicFilterValue", lowPassFilterValue);
    }
}

void SoundSample::PlayFireSound() {
    if (engine::AudioSource* s = GuShotShotAudioSource.Get()) s->Play();
}

void SoundSample::PlayFireSoundWithAddComponenet() {
    engine::AudioSource* original = GuShotShotAudioSource.Get();
    if (!original) return;
    auto* s = gameObject()->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    // Only the clip is taken from the original source; its volume and other settings are not
    // copied. Clip and group must be set before Play starts the sound.
    s->clip = original->clip;
    s->outputAudioMixerGroup = gunshotGroup;
    s->Play();
}

}  // namespace dt
