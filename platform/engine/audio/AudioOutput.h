// AudioOutput: a device that plays what AudioSystem mixes. The window backend implements one; with
// none installed the system is silent but keeps every play position moving in real time.
#pragma once

#include <span>

namespace engine::audio {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;  // 1 or 2
    // Called on the main thread once a frame with the frames that cover that frame's real time,
    // interleaved, already scaled by source volume, group volumes and distance. The device
    // queues them (SDL_QueueAudio or a ring buffer its callback drains).
    virtual void Submit(std::span<const float> interleaved, int frames) = 0;
};

}  // namespace engine::audio
