// Registration of the audio component types (AudioSource, AudioListener) and the frame hook
// "audio" (Phase::PostLateUpdate, real time). Idempotent; the first source also calls it.
#pragma once

namespace engine {

void RegisterAudioComponents();

}  // namespace engine
