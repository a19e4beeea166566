#include "core/ThreeDSoundHandler.h"

#include "core/SoundAssets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace dt {

void ThreeDSoundHandler::Reflect(engine::TypeBuilder<ThreeDSoundHandler>& t) {
    t.Field("_MainSoundName", &ThreeDSoundHandler::_MainSoundName);
}

AudioSource* ThreeDSoundHandler::Source() const {
    return mAudioSource ? sound::System().Source(mAudioSource) : nullptr;
}

void ThreeDSoundHandler::Awake() {
    mAudioSource = sound::System().CreateSource();
    AudioSource* s = Source();
    if (!s) return;
    s->playOnAwake = false;
    s->spatialBlend = 1.0f;
    s->position = transform()->position();
    if (SoundManager* m = SoundManager::Instance()) {
        sound::EnsureMixer(m->_MasterMixer);  // this object may wake before the manager
        s->outputAudioMixerGroup = m->GetAudiioMixerGroup(SoundManager::AudioMixerGroupType::ThreeDSound);
    } else {
        DT_LOG_ERROR("ThreeDSoundHandler: no SoundManager to route '{}' through", name());
    }
}

void ThreeDSoundHandler::Start() {
    SetClip(_MainSoundName);
}

void ThreeDSoundHandler::LateUpdate() {
    if (AudioSource* s = Source()) s->position = transform()->position();
}

void ThreeDSoundHandler::OnDestroy() {
    if (mAudioSource && engine::World::HasCurrent()) sound::System().DestroySource(mAudioSource);
    mAudioSource = {};
}

void ThreeDSoundHandler::SetClip(SoundManager::THREEDSOUND threeDSound_) {
    AudioSource* s = Source();
    SoundManager* m = SoundManager::Instance();
    if (!s || !m) return;
    s->clip = m->GetThreeDSoundAudioClip(threeDSound_);
}

void ThreeDSoundHandler::PlaySound(bool loop_, float vol_) {
    AudioSource* s = Source();
    if (!s) return;
    s->loop = loop_;
    s->volume = vol_;
    s->Play();
}

void ThreeDSoundHandler::StopSound() {
    if (AudioSource* s = Source()) s->Stop();
}

}  // namespace dt
