/*
 * Plays a mixer's output through SDL. Open starts a device whose thread calls Callback, which
 * hands each buffer to Fill for zeroing, mixing and clamping. An mDevice of 0 means closed, and
 * SetMixer works in either state, taking the device lock only when there is a device.
 */
#include "platform/render/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/WindowLibraries.h"

namespace engine::render {

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::Open(int sampleRate, int bufferFrames) {
    Close();
    if (std::string why; !WindowLibraries::LoadSdl(&why)) {
        DT_LOG_WARNING("audio: no audio output ({}); the game runs silent", why);
        return false;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DT_LOG_WARNING("audio: no audio output ({}); the game runs silent", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts the rest, so Callback can rely on
    // stereo floats. That is why mRate is taken from got.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        DT_LOG_WARNING("audio: cannot open an output device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    mDevice = dev;
    mRate = got.freq;
    // SDL opens devices paused, so no callback runs before this call.
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void AudioDevice::Close() {
    if (mDevice != 0) {
        // SDL lets a running callback finish before this returns, so the destructor can then
        // release mMixer.
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
}

void AudioDevice::SetMixer(Mixer mixer) {
    if (mDevice != 0) SDL_LockAudioDevice(mDevice);
    mMixer = std::move(mixer);
    if (mDevice != 0) SDL_UnlockAudioDevice(mDevice);
}

void AudioDevice::Fill(const Mixer& mixer, float* stereo, int frames) {
    if (!stereo || frames <= 0) return;
    std::fill(stereo, stereo + static_cast<size_t>(frames) * 2, 0.0f);
    if (!mixer) return;
    mixer(stereo, frames);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        float v = stereo[i];
        stereo[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<AudioDevice*>(self);
    // A stereo frame takes 8 bytes: 8192 bytes make 1024 frames.
    Fill(out->mMixer, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

}  // namespace engine::render
