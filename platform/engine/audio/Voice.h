// Voice: one playing sound and its one-shots, the core under the AudioSource component. Owned by
// AudioSystem, addressed by handle. isPlaying() is true while the clip or a one-shot sounds and the
// voice is not paused; a clip
// that does not loop stops by itself after length / pitch seconds of real time.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace engine::audio {

class AudioMixer;

class Voice {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;             // 0..1
    float pitch = 1.0f;              // -3..3; 0 holds the position
    float spatialBlend = 0.0f;       // 0 = 2D, 1 = fully positioned
    int outputAudioMixerGroup = -1;  // a group of the system's mixer; -1 plays straight to master
    bool playOnAwake = true;         // read by the component wrapper when it is enabled
    bool mute = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    glm::vec3 position{0.0f};  // world position, kept up to date by the wrapper for 3D voices

    void Play();  // from the start
    void Stop();  // the clip and the one-shots; the position goes back to 0
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    bool isPaused() const { return mPaused; }
    float time() const { return float(mTime); }
    void SetTime(float seconds);

    // Internal, for AudioSystem.
    void Advance(double realDt);
    // Adds this voice's sound for the next frames into out (interleaved), before Advance.
    void MixInto(std::span<float> out, int frames, int channels, int rate, float gain, float pan) const;

private:
    struct Playback {
        std::shared_ptr<const AudioClip> clip;
        double time = 0.0;
        float volumeScale = 1.0f;
        bool loop = false;
    };
    static bool AdvancePlayback(Playback& v, double dt);
    static void MixPlayback(const Playback& v, std::span<float> out, int frames, int channels, int rate,
                            float pitch, float gain, float pan);

    bool mPlaying = false;
    bool mPaused = false;
    double mTime = 0.0;
    std::vector<Playback> mOneShots;
};

}  // namespace engine::audio
