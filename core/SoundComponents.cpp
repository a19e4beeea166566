#include "core/SoundComponents.h"

#include "core/SoundManager.h"
#include "core/ThreeDSoundHandler.h"

namespace dt {

void RegisterSoundComponents() {
    engine::ComponentRegistry::Register<SoundManager>();
    engine::ComponentRegistry::Register<ThreeDSoundHandler>();
}

}  // namespace dt
