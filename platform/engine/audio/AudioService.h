// AudioService: the run's audio system, mixer and clip library. On first use it reads
// <content>/audio/mixer.json (the AudioMixer::Load format) and <content>/audio/clips.json (the
// AudioClipLibrary list) when they exist. The frame hook "audio" (Phase::PostLateUpdate) moves 3D
// sources and the listener to their objects and updates the system once a frame on real time.
#pragma once

#include <memory>

#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSystem.h"

namespace engine {

class AudioService {
public:
    static audio::AudioSystem& System();
    static audio::AudioClipLibrary& Clips();
    // The window backend installs its device here; null goes back to the silent output.
    static void SetOutput(std::unique_ptr<audio::AudioOutput> output);
    // Reads the mixer and clip list again from the content folder.
    static void LoadContent();
    // The frame step: sources and listener follow their objects, then System().Update(realDt).
    static void Update(double realDt);
};

}  // namespace engine
