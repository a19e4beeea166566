// SdlAudioOutput: the engine's audio output over the SDL device. The audio system submits each
// frame's mix on the main thread; the device's callback drains it on the audio thread. At most
// kMaxQueuedSeconds wait, so a stalled device cannot grow memory or delay sound without bound;
// the oldest samples give way. An underflow plays silence.
#pragma once

#include <deque>
#include <mutex>
#include <span>

#include "platform/engine/audio/AudioOutput.h"
#include "platform/render/AudioDevice.h"

namespace engine::render {

class SdlAudioOutput : public engine::audio::AudioOutput {
public:
    // The device may be closed (no sound card): then submitted samples are dropped.
    explicit SdlAudioOutput(AudioDevice& device);
    ~SdlAudioOutput() override;

    int SampleRate() const override;
    int Channels() const override { return 2; }
    void Submit(std::span<const float> interleaved, int frames) override;

    size_t QueuedFrames() const;
    // What the device callback does: fills frames from the queue, then silence.
    void Drain(float* stereo, int frames);

    static constexpr double kMaxQueuedSeconds = 0.25;

private:
    AudioDevice& mDevice;
    mutable std::mutex mMutex;
    std::deque<float> mQueue;  // interleaved stereo
};

}  // namespace engine::render
