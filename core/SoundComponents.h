// SoundComponents: registers the sound manager and the sound components by name for content.
#pragma once

namespace dt {

void RegisterSoundComponents();

}  // namespace dt
