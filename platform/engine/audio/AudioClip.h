// AudioClip: a named sound with its length and, when loaded from a file or generated, its samples
// (interleaved floats in [-1, 1]). A clip known only by name and length plays silently.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

// Where a WAV file's samples are and what they are.
struct WavLayout {
    int channels = 0, rate = 0, bits = 0;
    uint64_t dataOffset = 0, dataBytes = 0;
    bool operator==(const WavLayout&) const = default;
};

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
    // The clip of a WAV file of fileSize bytes from its first bytes: format, frames and length
    // now, the samples later from DecodeFile (the clip library reads the file on a clip's first
    // use, so start-up reads only heads). Null, logged as FromWav, for a broken file; null without
    // a line and wholeFileNeeded set when a chunk lies past the head.
    static std::shared_ptr<AudioClip> FromWavHead(std::string name, std::span<const uint8_t> head,
                                                  uint64_t fileSize, bool& wholeFileNeeded);
    // Until DecodeFile: the samples are still in the file.
    bool WaitsForFile() const { return mWaitsForFile; }
    // Converts the whole file, which must still have the layout FromWavHead read; otherwise
    // logged, and the clip stays silent. An empty span (a file that could not be read, which the
    // reader logs) ends the wait with no line. Later calls do nothing.
    bool DecodeFile(std::span<const uint8_t> file);
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, int sampleRate = 22050);
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);

private:
    void SetLayout(const WavLayout& layout);
    void Convert(std::span<const uint8_t> data);

    float mLength = 0.0f;
    WavLayout mLayout;
    int64_t mFrames = 0;  // while the samples wait for the file
    bool mWaitsForFile = false;
};

}  // namespace engine::audio
