/*
 * Awake caches the audio source of its own object and sets it up, Start gives it the configured
 * clip, and the play and stop calls work on that cached source. Without a source those calls
 * return silently, so the error logged in Awake is the only sign.
 */
#include "core/ThreeDSoundHandler.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {

void ThreeDSoundHandler::Reflect(engine::TypeBuilder<ThreeDSoundHandler>& t) {
    t.Field("_MainSoundName", &ThreeDSoundHandler::_MainSoundName);
}

void ThreeDSoundHandler::Awake() {
    mAudioSource = GetComponent<engine::AudioSource>();
    engine::AudioSource* s = mAudioSource.Get();
    if (!s) {
        DT_LOG_ERROR("ThreeDSoundHandler: '{}' has no audio source", name());
        return;
    }
    s->spatialBlend = 1.0f;
    if (SoundManager* m = SoundManager::Instance())
        s->outputAudioMixerGroup = m->GetAudiioMixerGroup(SoundManager::AudioMixerGroupType::ThreeDSound);
    else
        DT_LOG_ERROR("ThreeDSoundHandler: no SoundManager to route '{}' through", name());
}

void ThreeDSoundHandler::Start() {
    SetClip(_MainSoundName);
}

// Changes the clip without starting it; PlaySound does that. A missing clip clears the source's
// reference, so the previous sound does not stay assigned.
void ThreeDSoundHandler::SetClip(SoundManager::THREEDSOUND threeDSound_) {
    engine::AudioSource* s = mAudioSource.Get();
    SoundManager* m = SoundManager::Instance();
    if (!s || !m) return;
    AudioClipPtr clip = m->GetThreeDSoundAudioClip(threeDSound_);
    s->clip = clip ? engine::AssetRef{clip->name} : engine::AssetRef{};
}

void ThreeDSoundHandler::PlaySound(bool loop_, float vol_) {
    engine::AudioSource* s = mAudioSource.Get();
    if (!s) return;
    // Loop and volume are set before Play so that the sound starts with them.
    s->loop = loop_;
    s->volume = vol_;
    s->Play();
}

void ThreeDSoundHandler::StopSound() {
    if (engine::AudioSource* s = mAudioSource.Get()) s->Stop();
}

}  // namespace dt
