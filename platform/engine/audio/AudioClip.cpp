#include "platform/engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/engine/Log.h"

namespace engine::audio {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;
constexpr float kMaxGeneratedSeconds = 600.0f;

uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    auto clip = FromWavKept(std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (clip) clip->Decode();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavKept(std::string name, std::vector<uint8_t> file) {
    auto fail = [&](const char* why) {
        DT_LOG_ERROR("AudioClip: '{}' is not a usable WAV file: {}", name, why);
        return std::shared_ptr<AudioClip>();
    };
    const std::span<const uint8_t> bytes(file);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint64_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        if (size > bytes.size() - body) return fail("chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("short format chunk");
            const uint16_t format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = static_cast<int>(U32(chunk + 12));
            bits = U16(chunk + 22);
            if (format != 1) return fail("not PCM");
            if (bits != 16 && bits != 8) return fail("only 8- and 16-bit samples are read");
            if (channels < 1 || channels > kMaxChannels) return fail("bad channel count");
            if (rate < 1 || rate > kMaxSampleRate) return fail("bad sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.subspan(body, static_cast<size_t>(size));
        }
        pos = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no format chunk");
    if (data.data() == nullptr) return fail("no data chunk");

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sampleRate = rate;
    const size_t bytesPerFrame = size_t(channels) * (bits / 8);
    clip->mFrames = int64_t(data.size() / bytesPerFrame);
    clip->mLength = float(double(clip->mFrames) / rate);
    clip->mPcmOffset = size_t(data.data() - bytes.data());
    clip->mPcmBits = bits;
    clip->mPcm = std::move(file);
    return clip;
}

int64_t AudioClip::frames() const {
    if (!mPcm.empty()) return mFrames;
    return channels > 0 ? int64_t(samples.size()) / channels : 0;
}

void AudioClip::Decode() {
    if (mPcm.empty()) return;
    const uint8_t* data = mPcm.data() + mPcmOffset;
    const size_t count = size_t(mFrames) * size_t(channels);
    samples.resize(count);
    if (mPcmBits == 16) {
        for (size_t i = 0; i < count; ++i) samples[i] = float(int16_t(U16(data + i * 2))) / 32768.0f;
    } else {
        for (size_t i = 0; i < count; ++i) samples[i] = (float(data[i]) - 128.0f) / 128.0f;
    }
    std::vector<uint8_t>().swap(mPcm);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float seconds, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, kMaxGeneratedSeconds);
    clip->sampleRate = std::clamp(sampleRate, 1, kMaxSampleRate);
    const auto frames = static_cast<size_t>(seconds * clip->sampleRate);
    clip->samples.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        clip->samples[i] =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * float(i) / clip->sampleRate);
    clip->mLength = float(double(frames) / clip->sampleRate);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->mLength = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return clip;
}

}  // namespace engine::audio
