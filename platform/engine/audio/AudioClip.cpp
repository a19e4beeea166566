/*
 * Turns WAV bytes into float samples, at once or in two steps, and also makes generated and silent
 * clips. Both WAV routes start with ReadWavLayout, which checks the chunks, and SetLayout, which
 * fixes format, frame count and length; Convert then fills the samples. In the two-step route
 * FromWavHead leaves the clip waiting and DecodeFile ends the wait once, whether or not it
 * succeeds. Until then frames() answers from the layout, afterwards from the samples held.
 */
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
// Bounds what Tone allocates up front: 600 s at 22050 Hz is 13,230,000 floats.
constexpr float kMaxGeneratedSeconds = 600.0f;

// Little-endian, read by bytes so p needs no alignment: 44 AC 00 00 gives 44100. The top byte is
// widened to unsigned first, as a value of 0x80 or more would otherwise be shifted into the sign
// bit of an int.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

enum class WavRead { Ok, Broken, NeedsWholeFile };

// The chunks of a WAV file of fileSize bytes, read from `bytes`, its first bytes or all of it:
// every chunk must fit in the file, the format chunk must be 8- or 16-bit PCM. NeedsWholeFile when
// a chunk header or the format lies past `bytes`; why says what is broken.
WavRead ReadWavLayout(std::span<const uint8_t> bytes, uint64_t fileSize, WavLayout& out, const char*& why) {
    auto fail = [&](const char* reason) {
        why = reason;
        return WavRead::Broken;
    };
    if (fileSize < 12 || bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");
    bool haveFormat = false, haveData = false;
    uint64_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is ignored.
    while (pos + 8 <= fileSize) {
        if (pos + 8 > bytes.size()) return WavRead::NeedsWholeFile;
        const uint8_t* chunk = bytes.data() + pos;
        const uint64_t size = U32(chunk + 4);
        const uint64_t body = pos + 8;
        // The subtraction cannot wrap, since the loop condition gives body <= fileSize.
        if (size > fileSize - body) return fail("chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("short format chunk");
            if (body + 16 > bytes.size()) return WavRead::NeedsWholeFile;
            const uint16_t format = U16(chunk + 8);
            out.channels = U16(chunk + 10);
            // A rate above the int range turns negative here and is then refused by the rate < 1
            // test.
            out.rate = static_cast<int>(U32(chunk + 12));
            out.bits = U16(chunk + 22);
            if (format != 1) return fail("not PCM");
            if (out.bits != 16 && out.bits != 8) return fail("only 8- and 16-bit samples are read");
            if (out.channels < 1 || out.channels > kMaxChannels) return fail("bad channel count");
            if (out.rate < 1 || out.rate > kMaxSampleRate) return fail("bad sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only the place is noted; the samples themselves may lie past `bytes`. With a
            // 4096-byte head and 1,000,000 data bytes at offset 44, pos moves to 1,000,044, the
            // end of the file, and the walk succeeds. A further chunk after the data would give
            // NeedsWholeFile.
            out.dataOffset = body;
            out.dataBytes = size;
            haveData = true;
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");
    return WavRead::Ok;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    WavLayout layout;
    const char* why = nullptr;
    // With the whole file given, each chunk that fits the file also fits `bytes`, so
    // NeedsWholeFile cannot occur and why is set whenever this fails.
    if (ReadWavLayout(bytes, bytes.size(), layout, why) != WavRead::Ok) {
        DT_LOG_ERROR("AudioClip: '{}' is not a usable WAV file: {}", name, why);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->SetLayout(layout);
    clip->Convert(bytes.subspan(size_t(layout.dataOffset)));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavHead(std::string name, std::span<const uint8_t> head,
                                                  uint64_t fileSize, bool& wholeFileNeeded) {
    wholeFileNeeded = false;
    WavLayout layout;
    const char* why = nullptr;
    switch (ReadWavLayout(head, fileSize, layout, why)) {
        case WavRead::Ok:
            break;
        case WavRead::NeedsWholeFile:
            wholeFileNeeded = true;
            return nullptr;
        case WavRead::Broken:
            DT_LOG_ERROR("AudioClip: '{}' is not a usable WAV file: {}", name, why);
            return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->SetLayout(layout);
    clip->mWaitsForFile = true;
    return clip;
}

bool AudioClip::DecodeFile(std::span<const uint8_t> file) {
    if (!mWaitsForFile) return HasSamples();
    // Cleared before the checks, so a failed decode is not tried again; later calls just report
    // whether there are samples.
    mWaitsForFile = false;
    if (file.empty()) return false;  // unreadable: the reader said so
    WavLayout now;
    const char* why = nullptr;
    // The frame count and length were already given out from the head, so the format, data offset
    // and data size must all be the same. Changed sample values alone are not noticed.
    if (ReadWavLayout(file, file.size(), now, why) != WavRead::Ok || !(now == mLayout)) {
        DT_LOG_ERROR("AudioClip: '{}' changed since its list was read; it plays silent", name);
        return false;
    }
    Convert(file.subspan(size_t(now.dataOffset)));
    return true;
}

void AudioClip::SetLayout(const WavLayout& layout) {
    mLayout = layout;
    channels = layout.channels;
    sampleRate = layout.rate;
    // Relies on ReadWavLayout having refused zero channels and odd bit depths, else this would
    // divide by zero. A partial last frame is dropped: 10 bytes of 16-bit stereo make 10 / 4 = 2
    // frames.
    mFrames = int64_t(layout.dataBytes / (uint64_t(layout.channels) * uint64_t(layout.bits / 8)));
    mLength = float(double(mFrames) / layout.rate);
}

// Call after SetLayout, with data starting at the first sample; the layout check has shown that
// enough bytes follow.
void AudioClip::Convert(std::span<const uint8_t> data) {
    const size_t count = size_t(mFrames) * size_t(channels);
    samples.resize(count);
    if (mLayout.bits == 16) {
        // -32768 becomes -1 and 32767 just under 1. The 8-bit samples below are unsigned with
        // silence at 128: 0 becomes -1, 255 about 0.992.
        for (size_t i = 0; i < count; ++i) samples[i] = float(int16_t(U16(data.data() + i * 2))) / 32768.0f;
    } else {
        for (size_t i = 0; i < count; ++i) samples[i] = (float(data[i]) - 128.0f) / 128.0f;
    }
}

// After a failed decode this is 0 while length() still gives the length read from the head. The
// channel test guards the division, as channels is a public field.
int64_t AudioClip::frames() const {
    if (mWaitsForFile) return mFrames;
    return channels > 0 ? int64_t(samples.size()) / channels : 0;
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float seconds, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Tested for finite first because clamp lets NaN through, and converting NaN to a frame count
    // is undefined.
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, kMaxGeneratedSeconds);
    clip->sampleRate = std::clamp(sampleRate, 1, kMaxSampleRate);
    const auto frames = static_cast<size_t>(seconds * clip->sampleRate);
    clip->samples.resize(frames);
    for (size_t i = 0; i < frames; ++i)
        clip->samples[i] =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * float(i) / clip->sampleRate);
    // Taken from the whole frames made, not from the request: 0.0001 s at 22050 Hz is cut from 2.2
    // to 2 frames.
    clip->mLength = float(double(frames) / clip->sampleRate);
    return clip;
}

// Has a length but no samples, so HasSamples() is false. Negative, NaN and infinite lengths become
// 0; unlike Tone there is no upper limit.
std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->mLength = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return clip;
}

}  // namespace engine::audio
