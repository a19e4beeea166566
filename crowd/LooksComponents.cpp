/*
 * Enters the types behind the crowd's looks and movers into the engine's registries, all in one
 * call.
 */
#include "crowd/LooksComponents.h"

#include "crowd/BreakableObject.h"
#include "crowd/Config.h"
#include "crowd/CostumeConfig.h"
#include "crowd/Creator.h"
#include "crowd/Crowd.h"
#include "crowd/CrowdManager.h"
#include "crowd/PigeonAI.h"
#include "crowd/SlowTimeBehaviour.h"
#include "crowd/VehicleAI.h"
#include "platform/engine/anim/StateMachineBehaviour.h"

namespace dt {

void RegisterLooksComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ColorType>();
    ComponentRegistry::Register<DeleteUnwanted>();
    ComponentRegistry::Register<PartBone>();
    ComponentRegistry::Register<Crowd>();
    ComponentRegistry::Register<CrowdManager>();
    ComponentRegistry::Register<Config>();
    ComponentRegistry::Register<VehicleAI>();
    ComponentRegistry::Register<PigeonAI>();
    ComponentRegistry::Register<BreakableObject>();
    // The animator behaviour goes through StateMachineBehaviour instead of ComponentRegistry,
    // under a name given as text, so renaming the class does not change the name it is registered
    // by.
    engine::StateMachineBehaviour::Register<SlowTimeBehaviour>("SlowTimeBehaviour");
}

}  // namespace dt
