// Synth: one mono clip being built at 22050 Hz from notes, noise bursts, bells and spoken-vowel
// strings. A looping clip wraps everything that runs past its end back to its start and filters
// around the circle, so its last sample runs smoothly into its first.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050;

// splitmix64: the same stream on every platform and standard library.
class Rng {
public:
    explicit Rng(uint64_t seed) : mState(seed) {}
    uint64_t Next();
    float Signed();  // [-1, 1)
    float Unit();    // [0, 1)

private:
    uint64_t mState;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse };
enum class Filter { None, Low, High, Band };

// Linear attack, then exponential decay (time constant `decay`, none when <= 0) towards `sustain`,
// then a linear release over the last `release` seconds.
struct Env {
    float attack = 0.005f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;
};

struct Note {
    float start = 0, dur = 0.2f, freq = 440, amp = 0.5f;
    Wave wave = Wave::Sine;
    float glideTo = 0;  // end frequency, exponential glide over the note; 0 keeps `freq`
    Env env;
    Filter filter = Filter::None;
    float cutoff = 2000, cutoffEnd = 0, q = 0.7f;  // cutoffEnd 0 keeps `cutoff`
    float vibratoHz = 0, vibratoSemis = 0;
    float tremoloHz = 0, tremoloDepth = 0;
    float detuneCents = 0;  // adds a second oscillator this far above
};

struct Noise {
    float start = 0, dur = 0.2f, amp = 0.5f;
    Env env;
    Filter filter = Filter::None;
    float cutoff = 2000, cutoffEnd = 0, q = 0.7f;
    float sweepHz = 0, sweepOctaves = 0;  // slow cut-off wobble (wind)
    float tremoloHz = 0, tremoloDepth = 0;
};

struct Syllable {
    float dur = 0.15f;
    char vowel = 'a';  // a e i o u
    float pitch = 140, pitchEnd = 0;
    bool hiss = false;  // a short "s"/"sh" before the vowel
    bool stop = false;  // a short plosive burst before the vowel
};

class Synth {
public:
    Synth(float seconds, bool loop, uint64_t seed);

    void Add(const Note& n);
    void Add(const Noise& n);
    // Struck metal: inharmonic partials with their own decays.
    void AddBell(float start, float freq, float amp, float decay);
    // Vowel strings through three formant filters; formantScale > 1 for a higher voice.
    void AddSpeech(float start, const std::vector<Syllable>& syllables, float amp, float formantScale);
    void Lowpass(float cutoff);
    void Highpass(float cutoff);
    void Echo(float delay, float feedback, float mix);
    // Soft-limits, then scales to the given peak; a one-shot gets a short fade at its end.
    void Finish(float peak);

    // A frequency rounded so that it repeats a whole number of times in a looping clip.
    float Periodic(float hz) const;
    float Length() const { return float(mSamples.size()) / kRate; }
    bool Loops() const { return mLoop; }
    const std::vector<float>& Samples() const { return mSamples; }

private:
    void Mix(const std::vector<float>& part, float start);
    std::vector<float> mSamples;
    bool mLoop;
    Rng mRng;
};

}  // namespace soundgen
