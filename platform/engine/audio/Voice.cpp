/*
 * Keeps the play position of one main clip and a list of one-shots, and adds both to a mix buffer.
 * MixInto reads the positions without changing them; Advance then moves them by real time
 * multiplied by the clamped pitch. Pausing holds the main clip and the one-shots together, and
 * they share the voice's pitch and gain.
 */
#include "platform/engine/audio/Voice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace engine::audio {

namespace {
// One-shots are fire-and-forget; a voice keeps this many, dropping the oldest.
constexpr size_t kMaxOneShots = 16;
}  // namespace

void Voice::Play() {
    mPaused = false;
    mTime = 0.0;
    mPlaying = clip && clip->length() > 0.0f;
}

void Voice::Stop() {
    mPlaying = false;
    mPaused = false;
    mTime = 0.0;
    mOneShots.clear();
}

void Voice::Pause() {
    // An idle voice is not marked as paused, so a one-shot started on it later is heard without an
    // UnPause.
    if (mPlaying || !mOneShots.empty()) mPaused = true;
}

void Voice::UnPause() {
    mPaused = false;
}

bool Voice::isPlaying() const {
    return !mPaused && (mPlaying || !mOneShots.empty());
}

void Voice::SetTime(float seconds) {
    // Dropped because clamp would let NaN through into the position.
    if (!std::isfinite(seconds)) return;
    mTime = std::clamp(double(seconds), 0.0, clip ? double(clip->length()) : 0.0);
}

void Voice::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        DT_LOG_WARNING("Voice: PlayOneShot without a clip");
        return;
    }
    if (oneShot->length() <= 0.0f) return;
    if (mOneShots.size() >= kMaxOneShots) mOneShots.erase(mOneShots.begin());
    mOneShots.push_back(Playback{std::move(oneShot), 0.0, std::max(volumeScale, 0.0f), false});
}

// Returns false when the playback is over. A loop wraps in both directions: with a length of 2 s,
// a time of 5 becomes 1 and -0.5 becomes 1.5. Without loop, a negative pitch from time 0 ends on
// the first step.
bool Voice::AdvancePlayback(Playback& v, double dt) {
    const double len = v.clip ? v.clip->length() : 0.0;
    if (len <= 0.0) return false;
    v.time += dt;
    if (v.time >= len || v.time < 0.0) {
        if (!v.loop) return false;
        v.time = std::fmod(v.time, len);
        if (v.time < 0.0) v.time += len;
    }
    return true;
}

void Voice::Advance(double realDt) {
    if (mPaused || !(realDt > 0.0)) return;
    const double dt = realDt * std::clamp(pitch, -3.0f, 3.0f);
    if (mPlaying) {
        // A temporary copy lets the main clip use the same stepping as the one-shots; only its
        // time is written back.
        Playback main{clip, mTime, 1.0f, loop};
        if (AdvancePlayback(main, dt)) {
            mTime = main.time;
        } else {
            mPlaying = false;
            mTime = 0.0;
        }
    }
    std::erase_if(mOneShots, [&](Playback& v) { return !AdvancePlayback(v, dt); });
}

void Voice::MixPlayback(const Playback& v, std::span<float> out, int frames, int channels, int rate,
                        float pitch, float gain, float pan) {
    const AudioClip& c = *v.clip;
    const int64_t clipFrames = c.frames();
    if (clipFrames == 0 || gain <= 0.0f) return;
    const double len = c.length();
    // Panning only lowers the far side: pan 0.25 gives left 0.75 and right 1 times the gain, and
    // pan 0 leaves both full.
    const float left = gain * v.volumeScale * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float right = gain * v.volumeScale * (pan < 0.0f ? 1.0f + pan : 1.0f);
    for (int i = 0; i < frames; ++i) {
        // Computed from the index instead of summed up, so rounding errors do not build up over
        // the buffer.
        double t = v.time + double(i) * pitch / rate;
        if (t >= len || t < 0.0) {
            if (!v.loop) break;
            t = std::fmod(t, len);
            if (t < 0.0) t += len;
        }
        const double f = t * c.sampleRate;
        // Interpolates between neighbouring frames: f = 10.25 takes 0.75 of frame 10 and 0.25 of
        // frame 11. Both indices stop at the last frame, so the tail does not read past the
        // samples.
        const int64_t i0 = std::min<int64_t>(int64_t(f), clipFrames - 1);
        const int64_t i1 = std::min<int64_t>(i0 + 1, clipFrames - 1);
        const float frac = float(f - double(i0));
        auto sample = [&](int ch) {
            // A mono clip feeds both output channels from its single channel.
            const int sc = std::min(ch, c.channels - 1);
            const float a = c.samples[size_t(i0 * c.channels + sc)];
            const float b = c.samples[size_t(i1 * c.channels + sc)];
            return a + (b - a) * frac;
        };
        if (channels == 1) {
            // Mono output averages the clip's channels and also the left and right gains.
            float s = 0.0f;
            for (int ch = 0; ch < c.channels; ++ch) s += sample(ch);
            out[size_t(i)] += s / float(c.channels) * 0.5f * (left + right);
        } else {
            out[size_t(i * channels)] += sample(0) * left;
            out[size_t(i * channels + 1)] += sample(1) * right;
        }
    }
}

void Voice::MixInto(std::span<float> out, int frames, int channels, int rate, float gain, float pan) const {
    if (mPaused || mute) return;
    const float p = std::clamp(pitch, -3.0f, 3.0f);
    if (mPlaying && clip && clip->HasSamples())
        MixPlayback(Playback{clip, mTime, 1.0f, loop}, out, frames, channels, rate, p, gain, pan);
    // One-shots have a clip here without a check, since PlayOneShot turns null away.
    for (const Playback& v : mOneShots)
        if (v.clip->HasSamples()) MixPlayback(v, out, frames, channels, rate, p, gain, pan);
}

}  // namespace engine::audio
