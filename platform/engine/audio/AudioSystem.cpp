/*
 * Owns the voices in reusable slots and mixes them into one interleaved buffer per frame. A handle
 * pairs a slot index with the slot's generation, which changes on destruction, so an old handle
 * finds null even after the slot is reused. Update mixes the playing voices from their current
 * positions, submits the buffer, and only then advances the voices; without an output just the
 * advance takes place.
 */
#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
// A long frame (a hitch, a debugger stop) mixes at most this much; positions still move fully.
constexpr double kMaxMixSeconds = 0.25;
}  // namespace

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

VoiceHandle AudioSystem::CreateVoice() {
    uint32_t index;
    if (!mFree.empty()) {
        index = mFree.back();
        mFree.pop_back();
    } else {
        index = uint32_t(mSlots.size());
        mSlots.emplace_back();
    }
    // Each voice is its own allocation, so its address stays valid when mSlots grows.
    mSlots[index].voice = std::make_unique<Voice>();
    ++mLive;
    return VoiceHandle{index, mSlots[index].generation};
}

void AudioSystem::DestroyVoice(VoiceHandle handle) {
    if (!GetVoice(handle)) return;
    Slot& s = mSlots[handle.index];
    s.voice.reset();
    // Generation 0 means no voice, so a wrapped counter moves on to 1.
    if (++s.generation == 0) s.generation = 1;
    mFree.push_back(handle.index);
    --mLive;
}

Voice* AudioSystem::GetVoice(VoiceHandle handle) {
    if (!handle || handle.index >= mSlots.size()) return nullptr;
    Slot& s = mSlots[handle.index];
    return s.generation == handle.generation ? s.voice.get() : nullptr;
}

void AudioSystem::SetListener(glm::vec3 position, glm::quat rotation) {
    mListenerPosition = position;
    mListenerRotation = rotation;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    mOutput = std::move(output);
    mFrameCarry = 0.0;
}

float AudioSystem::EffectiveGain(const Voice& s) const {
    if (s.mute) return 0.0f;
    float gain = std::clamp(s.volume, 0.0f, 1.0f) * mMixer.GroupGain(s.outputAudioMixerGroup);
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f) {
        // With minDistance 2 and a distance of 8, the factor below is 2/8 = 0.25 at full blend and
        // 1 + 0.5 * (0.25 - 1) = 0.625 at blend 0.5. Beyond maxDistance the gain stops falling but
        // does not drop to zero.
        const float minD = std::max(s.minDistance, 1.0e-3f);
        const float d =
            std::clamp(glm::distance(s.position, mListenerPosition), minD, std::max(s.maxDistance, minD));
        gain *= 1.0f + blend * (minD / d - 1.0f);  // logarithmic roll-off, blended with 2D
    }
    return gain;
}

float AudioSystem::Pan(const Voice& s) const {
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    const glm::vec3 to = s.position - mListenerPosition;
    // A source on top of the listener has no direction, and normalizing a zero vector would give
    // NaN.
    if (blend <= 0.0f || glm::length(to) < 1.0e-4f) return 0.0f;
    const glm::vec3 right = mListenerRotation * glm::vec3(1.0f, 0.0f, 0.0f);
    return blend * glm::dot(glm::normalize(to), right);
}

void AudioSystem::Update(double realDt) {
    if (!(realDt > 0.0)) return;
    if (mOutput) {
        const int rate = std::max(mOutput->SampleRate(), 1);
        const int channels = std::clamp(mOutput->Channels(), 1, 2);
        const double exact = std::min(realDt, kMaxMixSeconds) * rate + mFrameCarry;
        const int frames = int(exact);
        // The leftover fraction goes into the next update: 0.0167 s at 44100 Hz is 736.47, so 736
        // frames now and 0.47 carried.
        mFrameCarry = exact - frames;
        mBuffer.assign(size_t(frames) * channels, 0.0f);
        for (const Slot& s : mSlots)
            if (s.voice && s.voice->isPlaying())
                s.voice->MixInto(mBuffer, frames, channels, rate, EffectiveGain(*s.voice), Pan(*s.voice));
        mOutput->Submit(mBuffer, frames);
    }
    for (Slot& s : mSlots)
        if (s.voice) s.voice->Advance(realDt);
}

}  // namespace engine::audio
