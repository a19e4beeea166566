/*
 * Fills the component registry with the engine's own types, Transform directly and the others
 * through one function per module. It has to run before content is built, because the loader looks
 * types up by name and skips components whose type it cannot find.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioModule.h"
#include "platform/engine/fx/FxModule.h"
#include "platform/engine/graphics/Camera.h"
#include "platform/engine/graphics/GraphicsModule.h"
#include "platform/engine/nav/NavigationModule.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/UiComponents.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<Transform>();
    RegisterAnimatorComponents();
    RegisterPhysicsComponents();
    RegisterCameraComponents();
    ui::RegisterUiComponents();
    RegisterGraphicsComponents();
    RegisterNavigationComponents();
    RegisterAudioComponents();
    RegisterFxComponents();
}

}  // namespace engine
