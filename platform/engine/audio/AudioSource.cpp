/*
 * Connects a component's public fields to a voice owned by the audio system. Awake creates the
 * voice and keeps only its handle; Push looks the voice up, copies the fields over with clamping,
 * resolves the clip and group names, and returns null when there is no voice. Play, PlayOneShot
 * and SetTime push first so that edits made in the same frame count, and SyncAll pushes the live
 * sources once a frame. OnDestroy gives the voice back.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioModule.h"
#include "platform/engine/audio/AudioService.h"

namespace engine {

namespace {
// Allocated once and never freed, so a source destroyed during program exit can still take itself
// off the list.
LiveList<AudioSource>& Live() {
    static auto* live = new LiveList<AudioSource>();
    return *live;
}
std::string ObjectName(const Component* c) {
    return c->gameObject() ? c->gameObject()->name : std::string();
}
}  // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("mute", &AudioSource::mute);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
}

AudioSource::~AudioSource() {
    // Covers a source deleted without an OnDestroy call; after one, the handle is already cleared
    // and this does nothing.
    OnDestroy();
}

// Fetch the pointer anew for each use instead of storing it: the voice dies with DestroyVoice,
// after which the handle yields null.
audio::Voice* AudioSource::Voice() const {
    return mHandle ? AudioService::System().GetVoice(mHandle) : nullptr;
}

audio::Voice* AudioSource::Push() {
    audio::Voice* v = Voice();
    if (!v) return nullptr;
    // Asks the library again when the name changed, and also while the voice still has no clip, so
    // a clip that was not found earlier is retried on each push.
    if (clip.name != mResolvedClip || (!v->clip && !clip.empty())) {
        mResolvedClip = clip.name;
        v->clip = clip.empty() ? nullptr : AudioService::Clips().Get(clip.name);
    }
    // The index found last time holds while it names the same group (names are unique), so a
    // reloaded mixer is still picked up; only a changed one is looked up again.
    const std::string& group = outputAudioMixerGroup.name;
    const audio::AudioMixer& mixer = AudioService::System().Mixer();
    const audio::AudioMixer::Group* cached = mixer.GetGroup(mGroupIndex);
    if (group.empty())
        mGroupIndex = -1;
    else if (!cached || cached->name != group)
        mGroupIndex = mixer.FindGroup(group);
    // The warning depends on a change of name, so a missing group is reported once and not by
    // every frame's push.
    if (outputAudioMixerGroup.name != mResolvedGroup) {
        mResolvedGroup = outputAudioMixerGroup.name;
        if (mGroupIndex < 0 && !mResolvedGroup.empty())
            DT_LOG_WARNING("AudioSource '{}': no mixer group '{}'; playing to the master group",
                           ObjectName(this), mResolvedGroup);
    }
    v->outputAudioMixerGroup = mGroupIndex;
    v->loop = loop;
    v->mute = mute;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    v->pitch = std::clamp(pitch, -3.0f, 3.0f);
    v->spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    v->minDistance = minDistance;
    v->maxDistance = maxDistance;
    v->playOnAwake = playOnAwake;
    // Only a 3D voice's mix reads its position.
    if (v->spatialBlend > 0.0f) v->position = transform()->position();
    return v;
}

void AudioSource::Awake() {
    // Registration comes first, so the frame hook that keeps voices in step exists as soon as
    // there is a source.
    RegisterAudioComponents();
    mHandle = AudioService::System().CreateVoice();
    Live().Add(this, mLive);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    if (audio::Voice* v = Voice()) v->Stop();
}

void AudioSource::OnDestroy() {
    // No handle means the source never woke or was already released, and in both cases it is not
    // in the live list.
    if (!mHandle) return;
    AudioService::System().DestroyVoice(mHandle);
    mHandle = {};
    Live().Remove(mLive);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        DT_LOG_WARNING("AudioSource '{}': cannot play a disabled audio source", ObjectName(this));
        return;
    }
    audio::Voice* v = Push();
    if (!v) return;
    if (!v->clip) {
        DT_LOG_WARNING("AudioSource '{}': Play without a clip", ObjectName(this));
        return;
    }
    v->Play();
}

void AudioSource::Stop() {
    if (audio::Voice* v = Voice()) v->Stop();
}

void AudioSource::Pause() {
    if (audio::Voice* v = Voice()) v->Pause();
}

void AudioSource::UnPause() {
    if (audio::Voice* v = Voice()) v->UnPause();
}

void AudioSource::PlayOneShot(const AssetRef& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        DT_LOG_WARNING("AudioSource '{}': cannot play a disabled audio source", ObjectName(this));
        return;
    }
    // A one-shot sounds through the same voice as the main clip, with its group, volume, pitch and
    // position, so these are brought up to date first.
    audio::Voice* v = Push();
    if (!v) return;
    auto c = oneShot.empty() ? nullptr : AudioService::Clips().Get(oneShot.name);
    if (!c) {
        DT_LOG_WARNING("AudioSource '{}': PlayOneShot without a clip", ObjectName(this));
        return;
    }
    v->PlayOneShot(std::move(c), volumeScale);
}

bool AudioSource::isPlaying() const {
    audio::Voice* v = Voice();
    return v && v->isPlaying();
}

float AudioSource::time() const {
    audio::Voice* v = Voice();
    return v ? v->time() : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    // Push resolves a changed clip first, because the voice clamps the time to the length of the
    // clip it holds.
    if (audio::Voice* v = Push()) v->SetTime(seconds);
}

float AudioSource::clipLength() const {
    audio::Voice* v = Voice();
    // The voice's clip counts only while its name is the current one. After the field changes, the
    // library is asked directly, so the answer is right before the next push.
    if (v && v->clip && clip.name == mResolvedClip) return v->clip->length();
    auto c = clip.empty() ? nullptr : AudioService::Clips().Get(clip.name);
    return c ? c->length() : 0.0f;
}

void AudioSource::SyncAll() {
    // Positions are only read here, so each chain is checked once.
    Transform::ReadScope reads;
    for (AudioSource* s : Live().Items())
        if (s) s->Push();
}

void RegisterAudioComponents() {
    static bool done = false;
    if (done) return;
    // Set before registering, so repeated calls, one from each source's Awake, return at once and
    // the hook is added a single time.
    done = true;
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<AudioListener>();
    World::AddPhaseHook(
        Phase::PostLateUpdate, "audio", [] { AudioService::Update(Time::unscaledDeltaTime); }, 100);
}

}  // namespace engine
