// SoundAssets: where the sound code finds the audio system of the running world, the clips by
// name and the mixer asset. Kept in one place so the sound components do not each know it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioClipLibrary.h"
#include "platform/engine/AudioSystem.h"
#include "platform/engine/ComponentType.h"

namespace dt::sound {

// The current world's audio system (sources, mixer, listener).
engine::audio::AudioSystem& System();
// The clips of the current world by name (tests add their own before any lookup).
engine::audio::AudioClipLibrary& ClipLibrary();
// The clip an asset reference names; null (logged) when there is none. The content clip list
// (audio/clips.json) is read on first use unless clips were added before.
std::shared_ptr<const engine::audio::AudioClip> Clip(const engine::AssetRef& clip);
// Loads the mixer asset (audio/<name>.json) into the system's mixer unless it already has groups.
void EnsureMixer(const engine::AssetRef& mixer);

}  // namespace dt::sound
