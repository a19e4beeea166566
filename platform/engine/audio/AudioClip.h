// AudioClip: a named sound with its length and, when loaded from a file or generated, its samples
// (interleaved floats in [-1, 1]). A clip known only by name and length plays silently.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip {
public:
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // frames * channels, may be empty

    // Seconds at pitch 1.
    float length() const { return mLength; }
    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    bool HasSamples() const { return !samples.empty(); }

    // Reads a RIFF/WAVE file of 16-bit (or 8-bit) PCM. Logs and returns null on anything else.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, int sampleRate = 22050);
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);

private:
    float mLength = 0.0f;
};

}  // namespace engine::audio
