// The WAV reader.
#include <span>

#include "fuzz/engine/Fuzz.h"
#include "platform/engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    auto clip = engine::audio::AudioClip::FromWav("fuzz", std::span<const uint8_t>(data, size));
    // A refused input gives no clip, so the length is asked of accepted ones alone.
    if (clip) (void)clip->length();
    return 0;
}
