// AudioSystem: the voices, the mixer and the listener. The frame loop calls Update with the real
// (unscaled) frame time: sounds go on while the game is paused. Without an output it is silent
// but play positions still move, so voices stop being "playing" when their clip ends.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/Voice.h"

namespace engine::audio {

struct VoiceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    VoiceHandle CreateVoice();
    void DestroyVoice(VoiceHandle handle);
    Voice* GetVoice(VoiceHandle handle);
    size_t VoiceCount() const { return mLive; }

    AudioMixer& Mixer() { return mMixer; }
    const AudioMixer& Mixer() const { return mMixer; }

    void SetListener(glm::vec3 position, glm::quat rotation);
    glm::vec3 ListenerPosition() const { return mListenerPosition; }

    // Null restores the silent default.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput* Output() const { return mOutput.get(); }

    void Update(double realDt);

    // The gain the mix applies: volume, mute, mixer groups and distance to the listener.
    float EffectiveGain(const Voice& voice) const;

private:
    float Pan(const Voice& voice) const;

    struct Slot {
        std::unique_ptr<Voice> voice;
        uint32_t generation = 1;
    };
    std::vector<Slot> mSlots;
    std::vector<uint32_t> mFree;
    size_t mLive = 0;
    AudioMixer mMixer;
    glm::vec3 mListenerPosition{0.0f};
    glm::quat mListenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<AudioOutput> mOutput;
    std::vector<float> mBuffer;
    double mFrameCarry = 0.0;
};

}  // namespace engine::audio
