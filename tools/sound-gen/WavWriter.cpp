/*
 * Builds the whole WAV image in memory before any file is opened: Write takes its bytes from
 * Encode, which can fill in the header sizes up front because the sample count is known.
 */
#include "tools/sound-gen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {

std::vector<uint8_t> WavWriter::Encode(const std::vector<float>& samples, int sampleRate) {
    std::vector<uint8_t> b;
    b.reserve(44 + samples.size() * 2);
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(s[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    const auto dataBytes = uint32_t(samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes, so it is 44 - 8 = 36 plus the data: 100 samples
    // give 236.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float x : samples) {
        // std::clamp lets NaN through, so non-finite samples, infinities included, become silence
        // before the rounding.
        const float clamped = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
        u16(uint16_t(int16_t(std::lround(clamped * 32767.0f))));
    }
    return b;
}

bool WavWriter::Write(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const std::vector<uint8_t> bytes = Encode(samples, sampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace soundgen
