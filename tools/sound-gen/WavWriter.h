// WavWriter: mono 16-bit PCM RIFF/WAVE bytes from samples in [-1, 1].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

class WavWriter {
public:
    static std::vector<uint8_t> Encode(const std::vector<float>& samples, int sampleRate);
    // False when the file cannot be written.
    static bool Write(const std::string& path, const std::vector<float>& samples, int sampleRate);
};

}  // namespace soundgen
