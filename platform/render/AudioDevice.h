// AudioDevice: the SDL audio device, stereo float at 48 kHz. The mixer callback runs on SDL's
// audio thread: it must only read state the audio module hands over safely (a lock-free queue or
// its own mutex), never engine objects. Without a device the game runs silent (logged once).
#pragma once

#include <functional>
#include <string>

namespace engine::render {

class AudioDevice {
public:
    // Fills interleaved stereo (frames * 2 floats), which arrives zeroed.
    using Mixer = std::function<void(float* stereo, int frames)>;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Needs SDL's audio subsystem; false with a log line when there is no device.
    bool Open(int sampleRate = 48000, int bufferFrames = 1024);
    void Close();
    bool IsOpen() const { return mDevice != 0; }
    int sampleRate() const { return mRate; }

    // Swapped under the device lock, so the audio thread never sees a half-set function.
    void SetMixer(Mixer mixer);

    // What the device callback does, without a device: zero, mix, clamp to -1..1, NaN to 0.
    static void Fill(const Mixer& mixer, float* stereo, int frames);

private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned mDevice = 0;
    int mRate = 0;
    Mixer mMixer;
};

}  // namespace engine::render
