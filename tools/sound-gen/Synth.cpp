/*
 * Builds a clip by rendering each layer into its own buffer and summing it into one shared sample
 * array. Notes, noise, bells and speech all follow that path: oscillator or random source,
 * envelope, optional filter, then Mix, which wraps or drops whatever falls outside the clip.
 * Lowpass, Highpass and Echo rework the whole array in place, so they affect only what was added
 * before them, and Finish belongs last because it sets the final level. Noise and speech draw from
 * one generator, so the order of those calls is part of the result for a given seed.
 */
#include "tools/sound-gen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// 9922.5 Hz. Staying below half the rate keeps the tan() in Svf::Run short of its pole, and
// AddBell drops partials above this limit.
constexpr float kMaxCutoff = kRate * 0.45f;

// Topology-preserving state-variable filter: stable for every cut-off up to Nyquist, so cut-offs
// can move per sample.
class Svf {
public:
    float Run(float in, Filter type, float cutoff, float q) {
        const float g = std::tan(kPi * std::clamp(cutoff, 10.0f, kMaxCutoff) / kRate);
        const float k = 1.0f / std::max(q, 0.05f);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = in - mIc2;
        const float v1 = a1 * mIc1 + a2 * v3;
        const float v2 = mIc2 + a2 * mIc1 + a3 * v3;
        mIc1 = 2.0f * v1 - mIc1;
        mIc2 = 2.0f * v2 - mIc2;
        switch (type) {
            case Filter::Low:
                return v2;
            case Filter::High:
                return in - k * v1 - v2;
            case Filter::Band:
                return v1;
            case Filter::None:
                break;
        }
        return in;
    }

private:
    // Filter memory carried from sample to sample, so each signal needs its own Svf and must be
    // fed in order.
    float mIc1 = 0, mIc2 = 0;
};

// Runs `step(i, x[i])` over the samples; around the circle twice for a loop so that the filter's
// state at the start is the one it has at the end.
template <typename Step>
void Process(std::vector<float>& x, bool circular, Step step) {
    // The first lap discards its output and leaves x untouched; writing here would filter the loop
    // twice. Because step runs twice per index on a loop, it must depend only on its arguments and
    // the filter state.
    if (circular)
        for (size_t i = 0; i < x.size(); ++i) step(i, x[i]);
    for (size_t i = 0; i < x.size(); ++i) x[i] = step(i, x[i]);
}

// The stages multiply rather than follow one another, so short sounds may overlap them: with
// attack, release and dur all 0.02, the level at t = 0.01 is 0.5 * 0.5 = 0.25.
float EnvAt(const Env& e, float t, float dur) {
    float a = e.attack > 0 && t < e.attack ? t / e.attack : 1.0f;
    if (e.decay > 0 && t > e.attack)
        a *= e.sustain + (1.0f - e.sustain) * std::exp(-(t - e.attack) / e.decay);
    if (e.release > 0 && dur - t < e.release) a *= std::max(0.0f, (dur - t) / e.release);
    return a;
}

// Smooths a waveform's jump over one sample on either side of the phase wrap and is zero
// elsewhere. For the saw at phase 0 the raw value -1 minus Blep's -1 gives 0, the middle of the
// jump. dt must stay below 0.5 or the two windows overlap.
float Blep(float t, float dt) {
    if (t < dt) {
        const float x = t / dt;
        return x + x - x * x - 1.0f;
    }
    if (t > 1.0f - dt) {
        const float x = (t - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

float Osc(Wave w, float phase, float dt) {
    switch (w) {
        case Wave::Sine:
            return std::sin(2.0f * kPi * phase);
        case Wave::Triangle:
            return 1.0f - 4.0f * std::abs(phase - 0.5f);
        case Wave::Saw:
            return 2.0f * phase - 1.0f - Blep(phase, dt);
        case Wave::Square:
            // The second correction is shifted by half a cycle so that its wrap lands on the
            // falling edge at phase 0.5.
            return (phase < 0.5f ? 1.0f : -1.0f) + Blep(phase, dt) - Blep(std::fmod(phase + 0.5f, 1.0f), dt);
        case Wave::Pulse:
            // High for a fifth of the cycle, the raw pulse averages 0.2 - 0.8 = -0.6; adding 0.6
            // centres it on zero, at the price of peaks near 1.6.
            return (phase < 0.2f ? 1.0f : -1.0f) + Blep(phase, dt) - Blep(std::fmod(phase + 0.8f, 1.0f), dt) +
                   0.6f;
    }
    return 0.0f;
}

// Equal fractions give equal musical intervals: 200 to 800 is 400 at the halfway point. Serves
// both pitch and cut-off, and a target of 0 holds the start value, which also keeps pow() away
// from a zero ratio.
float Glide(float from, float to, float frac) {
    return to > 0 ? from * std::pow(to / from, frac) : from;
}

size_t Frames(float seconds) {
    return size_t(std::max(0.0f, seconds) * kRate + 0.5f);
}

struct Formants {
    float f1, f2, f3;
};

Formants VowelFormants(char v) {
    switch (v) {
        case 'e':
            return {530, 1840, 2480};
        case 'i':
            return {300, 2250, 3000};
        case 'o':
            return {570, 840, 2410};
        case 'u':
            return {320, 870, 2240};
        default:
            return {730, 1090, 2440};
    }
}

}  // namespace

uint64_t Rng::Next() {
    uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::Unit() {
    // Keeps the top 24 bits, which a float holds exactly, so the largest result stays below 1
    // instead of rounding up to it.
    return float(Next() >> 40) / float(1ull << 24);
}

float Rng::Signed() {
    return 2.0f * Unit() - 1.0f;
}

Synth::Synth(float seconds, bool loop, uint64_t seed) : mSamples(Frames(seconds)), mLoop(loop), mRng(seed) {}

// In a 2 s loop, 100.3 Hz makes 200.6 cycles, rounded to 201, which gives 100.5 Hz. At least one
// cycle is kept. The Add methods don't call this, so callers round the frequencies of whole-loop
// drones themselves.
float Synth::Periodic(float hz) const {
    if (!mLoop || mSamples.empty()) return hz;
    const float cycles = std::max(1.0f, std::round(hz * Length()));
    return cycles / Length();
}

void Synth::Mix(const std::vector<float>& part, float start) {
    const size_t n = mSamples.size();
    if (n == 0) return;
    // May be negative: a loop then wraps the part's beginning to the clip's end, while a one-shot
    // loses it.
    const int64_t first = int64_t(std::lround(start * kRate));
    for (size_t j = 0; j < part.size(); ++j) {
        int64_t idx = first + int64_t(j);
        if (mLoop)
            idx = ((idx % int64_t(n)) + int64_t(n)) % int64_t(n);
        else if (idx < 0 || idx >= int64_t(n))
            continue;
        mSamples[size_t(idx)] += part[j];
    }
}

void Synth::Add(const Note& n) {
    // A note spanning the loop gets exactly the loop's sample count, no envelope and a circular
    // filter, since an attack or release would dip at the seam. The tolerance of about two samples
    // absorbs the rounding of the clip's length to whole samples.
    const bool whole = mLoop && n.dur >= Length() - 1e-4f;
    std::vector<float> part(whole ? mSamples.size() : Frames(n.dur));
    double phase = 0, phase2 = 0;  // double: a whole-loop drone must come back to its start phase
    for (size_t i = 0; i < part.size(); ++i) {
        const float t = float(i) / kRate;
        float f = Glide(n.freq, n.glideTo, t / n.dur);
        if (n.vibratoHz > 0) f *= std::exp2(n.vibratoSemis / 12.0f * std::sin(2.0f * kPi * n.vibratoHz * t));
        // The cap keeps Blep's windows apart, so pitches above about 10.8 kHz sound at that limit.
        const float dt = std::min(f / kRate, 0.49f);
        float v = Osc(n.wave, float(phase), dt);
        if (n.detuneCents != 0) {
            const float dt2 = std::min(dt * std::exp2(n.detuneCents / 1200.0f), 0.49f);
            // Two oscillators in step would reach 2; the 0.6 holds them to about 1.2 for waves
            // that peak at 1.
            v = 0.6f * (v + Osc(n.wave, float(phase2), dt2));
            phase2 = std::fmod(phase2 + dt2, 1.0);
        }
        phase = std::fmod(phase + dt, 1.0);
        float a = n.amp * (whole ? 1.0f : EnvAt(n.env, t, n.dur));
        // Swings between full level and 1 - tremoloDepth, starting at full: a depth of 0.4 moves
        // between 1 and 0.6.
        if (n.tremoloHz > 0)
            a *= 1.0f - n.tremoloDepth * 0.5f * (1.0f - std::cos(2.0f * kPi * n.tremoloHz * t));
        part[i] = v * a;
    }
    if (n.filter != Filter::None) {
        Svf svf;
        Process(part, whole, [&](size_t i, float x) {
            const float frac = float(i) / float(part.size());
            return svf.Run(x, n.filter, Glide(n.cutoff, n.cutoffEnd, frac), n.q);
        });
    }
    Mix(part, n.start);
}

void Synth::Add(const Noise& n) {
    const bool whole = mLoop && n.dur >= Length() - 1e-4f;
    std::vector<float> part(whole ? mSamples.size() : Frames(n.dur));
    for (size_t i = 0; i < part.size(); ++i) {
        const float t = float(i) / kRate;
        float a = n.amp * (whole ? 1.0f : EnvAt(n.env, t, n.dur));
        if (n.tremoloHz > 0)
            a *= 1.0f - n.tremoloDepth * 0.5f * (1.0f - std::cos(2.0f * kPi * n.tremoloHz * t));
        // Drawn into the buffer before filtering, so both laps of a circular filter see the same
        // noise.
        part[i] = mRng.Signed() * a;
    }
    if (n.filter != Filter::None) {
        Svf svf;
        Process(part, whole, [&](size_t i, float x) {
            const float t = float(i) / kRate;
            float c = Glide(n.cutoff, n.cutoffEnd, float(i) / float(part.size()));
            // Sweeps symmetrically in pitch: one octave around 800 Hz moves between 400 and 1600
            // Hz. Svf clamps the extremes.
            if (n.sweepHz > 0) c *= std::exp2(n.sweepOctaves * std::sin(2.0f * kPi * n.sweepHz * t));
            return svf.Run(x, n.filter, c, n.q);
        });
    }
    Mix(part, n.start);
}

void Synth::AddBell(float start, float freq, float amp, float decay) {
    static constexpr float kRatio[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    static constexpr float kAmp[] = {1.0f, 0.5f, 0.35f, 0.2f, 0.15f};
    static constexpr float kDecay[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f};
    // Five time constants bring the slowest partial down to exp(-5), under 1% of its level, so
    // cutting the part there leaves hardly a step.
    std::vector<float> part(Frames(decay * 5.0f));
    for (int p = 0; p < 5; ++p) {
        const float f = freq * kRatio[p];
        // Partials too high for the sample rate would fold back as false tones. A 2000 Hz bell
        // loses its 10800 Hz partial and keeps the one at 8140 Hz.
        if (f > kMaxCutoff) continue;
        for (size_t i = 0; i < part.size(); ++i) {
            const float t = float(i) / kRate;
            const float attack = std::min(1.0f, t / 0.002f);
            part[i] +=
                amp * kAmp[p] * attack * std::exp(-t / (decay * kDecay[p])) * std::sin(2.0f * kPi * f * t);
        }
    }
    Mix(part, start);
}

// Lays the syllables end to end as per-sample targets, then runs a single saw through three
// parallel band filters. Phase, filters and formants carry over between syllables, so vowels slide
// into each other without restarting.
void Synth::AddSpeech(float start, const std::vector<Syllable>& syllables, float amp, float formantScale) {
    // Per-sample targets first, then one pass of source and filters with smoothed formants.
    struct Frame {
        float pitch, voiced, hiss, burst;
        Formants f;
    };
    std::vector<Frame> track;
    for (const Syllable& s : syllables) {
        const Formants f = VowelFormants(s.vowel);
        // With both flags set the lead-in takes the longer hiss length, and the burst sounds at
        // its start. These frames already aim at the coming vowel's formants.
        const float pre = s.hiss ? 0.07f : s.stop ? 0.025f : 0.0f;
        for (size_t i = 0; i < Frames(pre); ++i) {
            const float t = float(i) / kRate;
            track.push_back({s.pitch, 0, s.hiss ? EnvAt({0.02f, 0, 1, 0.02f}, t, pre) : 0,
                             s.stop ? EnvAt({0.001f, 0.006f, 0, 0.004f}, t, pre) : 0, f});
        }
        for (size_t i = 0; i < Frames(s.dur); ++i) {
            const float t = float(i) / kRate;
            // Without an end pitch the voice falls by 8% over the syllable, for example from 140
            // to 128.8 Hz.
            track.push_back({Glide(s.pitch, s.pitchEnd > 0 ? s.pitchEnd : s.pitch * 0.92f, t / s.dur),
                             EnvAt({0.02f, 0, 1, 0.05f}, t, s.dur), 0, 0, f});
        }
    }
    // The extra 30 ms give the formant filters room to ring out after the last syllable.
    std::vector<float> part(track.size() + Frames(0.03f));
    Svf f1, f2, f3, hissFilter;
    // Starting on the first vowel's formants avoids an audible slide into it.
    Formants cur = track.empty() ? Formants{700, 1100, 2400} : track.front().f;
    // One-pole smoothing with a 30 ms time constant: after that time a formant has covered about
    // 63% of the way to its new target.
    const float smooth = 1.0f - std::exp(-1.0f / (0.03f * kRate));
    float phase = 0, voicedSmooth = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        const Frame fr = i < track.size() ? track[i] : Frame{100, 0, 0, 0, cur};
        cur.f1 += (fr.f.f1 - cur.f1) * smooth;
        cur.f2 += (fr.f.f2 - cur.f2) * smooth;
        cur.f3 += (fr.f.f3 - cur.f3) * smooth;
        voicedSmooth += (fr.voiced - voicedSmooth) * 0.02f;
        const float t = float(i) / kRate;
        // A quarter-semitone vibrato at 5.5 Hz plus random jitter of up to 0.4% per sample keeps
        // the voice from sounding like a steady tone.
        const float pitch = fr.pitch * std::exp2(0.25f / 12.0f * std::sin(2.0f * kPi * 5.5f * t)) *
                            (1.0f + 0.004f * mRng.Signed());
        const float dt = pitch / kRate;
        const float src = Osc(Wave::Saw, phase, dt) * voicedSmooth;
        phase = std::fmod(phase + dt, 1.0f);
        const float voiced = f1.Run(src, Filter::Band, cur.f1 * formantScale, 6.0f) +
                             0.6f * f2.Run(src, Filter::Band, cur.f2 * formantScale, 10.0f) +
                             0.3f * f3.Run(src, Filter::Band, cur.f3 * formantScale, 14.0f);
        const float noise = mRng.Signed();
        const float unvoiced =
            0.5f * fr.hiss * hissFilter.Run(noise, Filter::High, 3800.0f * formantScale, 0.7f) +
            0.8f * fr.burst * noise;
        part[i] = amp * (voiced + unvoiced);
    }
    Mix(part, start);
}

void Synth::Lowpass(float cutoff) {
    Svf svf;
    Process(mSamples, mLoop, [&](size_t, float x) { return svf.Run(x, Filter::Low, cutoff, 0.7f); });
}

void Synth::Highpass(float cutoff) {
    Svf svf;
    Process(mSamples, mLoop, [&](size_t, float x) { return svf.Run(x, Filter::High, cutoff, 0.7f); });
}

void Synth::Echo(float delay, float feedback, float mix) {
    const size_t n = mSamples.size();
    const size_t d = Frames(delay);
    if (n == 0 || d == 0 || (!mLoop && d >= n)) return;
    // wet[i] = dry[i - d] + feedback * wet[i - d]; a loop wraps and settles over a few laps.
    std::vector<float> wet(n, 0.0f);
    // wet is kept between laps, so each lap starts with the echoes left by the one before. The
    // loop settles only while feedback stays below 1 in magnitude.
    const int laps = mLoop ? 8 : 1;
    for (int lap = 0; lap < laps; ++lap)
        for (size_t i = 0; i < n; ++i) {
            // Nothing has been delayed this far yet; without the skip, j would wrap and bring the
            // one-shot's end to its start.
            if (!mLoop && i < d) continue;
            // Adding n first keeps the unsigned index from underflowing, and d % n allows delays
            // longer than the loop: n = 100, d = 130, i = 0 reads sample 70.
            const size_t j = (i + n - d % n) % n;
            wet[i] = mSamples[j] + feedback * wet[j];
        }
    for (size_t i = 0; i < n; ++i) mSamples[i] += mix * wet[i];
}

void Synth::Finish(float peak) {
    Highpass(20.0f);  // no offset left by pulses and filters
    // Acts on the summed level, so louder or denser mixes are squashed more. The peak is measured
    // afterwards, because this step changes it.
    for (float& x : mSamples) x = std::tanh(x);
    float maxAbs = 0;
    for (float x : mSamples) maxAbs = std::max(maxAbs, std::abs(x));
    // A silent clip stays silent instead of being divided by zero.
    if (maxAbs > 0)
        for (float& x : mSamples) x *= peak / maxAbs;
    // Counts back from the last sample, which is multiplied by 0, so the clip ends at exactly
    // zero; clips shorter than 8 ms fade throughout. A loop is left alone, as a fade would break
    // its seam.
    if (!mLoop) {
        const size_t fade = std::min(mSamples.size(), Frames(0.008f));
        for (size_t i = 0; i < fade; ++i) mSamples[mSamples.size() - 1 - i] *= float(i) / float(fade);
    }
}

}  // namespace soundgen
