/*
 * Passes interleaved stereo from Submit to the device's mixer callback through one queue guarded
 * by a mutex. Submit appends and trims the front, Drain takes from the front, and both work in
 * pairs of samples so the channels don't swap.
 */
#include "platform/render/SdlAudioOutput.h"

#include <algorithm>

namespace engine::render {

SdlAudioOutput::SdlAudioOutput(AudioDevice& device) : mDevice(device) {
    mDevice.SetMixer([this](float* stereo, int frames) { Drain(stereo, frames); });
}

SdlAudioOutput::~SdlAudioOutput() {
    // The callback holds this object's address, so it is replaced before the queue goes away.
    mDevice.SetMixer({});
}

int SdlAudioOutput::SampleRate() const {
    return mDevice.IsOpen() ? mDevice.sampleRate() : 48000;
}

void SdlAudioOutput::Submit(std::span<const float> interleaved, int frames) {
    if (frames <= 0 || !mDevice.IsOpen()) return;
    const size_t samples = std::min(interleaved.size(), static_cast<size_t>(frames) * 2);
    // At 48000 Hz this is 0.25 * 48000 = 12000 frames, or 24000 samples.
    const size_t cap = static_cast<size_t>(kMaxQueuedSeconds * SampleRate()) * 2;
    std::lock_guard lock(mMutex);
    mQueue.insert(mQueue.end(), interleaved.begin(),
                  interleaved.begin() + static_cast<std::ptrdiff_t>(samples));
    if (mQueue.size() > cap) {
        size_t drop = mQueue.size() - cap;
        drop += drop % 2;  // keep left and right paired
        mQueue.erase(mQueue.begin(),
                     mQueue.begin() + static_cast<std::ptrdiff_t>(std::min(drop, mQueue.size())));
    }
}

size_t SdlAudioOutput::QueuedFrames() const {
    std::lock_guard lock(mMutex);
    return mQueue.size() / 2;
}

void SdlAudioOutput::Drain(float* stereo, int frames) {
    std::lock_guard lock(mMutex);
    // The caller's buffer must hold two floats per frame.
    const size_t want = static_cast<size_t>(std::max(0, frames)) * 2;
    const size_t n = std::min(want, mQueue.size());
    std::copy_n(mQueue.begin(), n, stereo);
    mQueue.erase(mQueue.begin(), mQueue.begin() + static_cast<std::ptrdiff_t>(n));
    std::fill(stereo + n, stereo + want, 0.0f);
}

}  // namespace engine::render
