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
    int64_t frames() const;
    bool HasSamples() const { return !samples.empty(); }

    // Reads a RIFF/WAVE file of 16-bit (or 8-bit) PCM. Logs and returns null on anything else.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    // As FromWav, but the clip keeps the file and converts it to samples only in Decode(): the
    // clip library decodes a clip the first time it is asked for, so start-up converts none.
    // Name, format, frames and length are known at once.
    static std::shared_ptr<AudioClip> FromWavKept(std::string name, std::vector<uint8_t> file);
    // Fills samples from the kept file and drops it; nothing for a clip without one.
    void Decode();
    bool Decoded() const { return mPcm.empty(); }
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, int sampleRate = 22050);
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);

private:
    float mLength = 0.0f;
    int64_t mFrames = 0;  // while the file is kept
    std::vector<uint8_t> mPcm;
    size_t mPcmOffset = 0;
    int mPcmBits = 16;
};

}  // namespace engine::audio
