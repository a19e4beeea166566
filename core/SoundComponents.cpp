/*
 * Hands the sound manager, the 3D and interface sound handlers and the gunshot sample to the
 * engine's component registry in one call.
 */
#include "core/SoundComponents.h"

#include "core/SoundManager.h"
#include "core/SoundSample.h"
#include "core/ThreeDSoundHandler.h"
#include "core/UISoundHandler.h"

namespace dt {

void RegisterSoundComponents() {
    engine::ComponentRegistry::Register<SoundManager>();
    engine::ComponentRegistry::Register<ThreeDSoundHandler>();
    engine::ComponentRegistry::Register<UISoundHandler>();
    engine::ComponentRegistry::Register<SoundSample>();
}

}  // namespace dt
