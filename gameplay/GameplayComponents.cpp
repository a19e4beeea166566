#include "gameplay/GameplayComponents.h"

#include "gameplay/InGameHudManager.h"
#include "gameplay/MissionManager.h"
#include "gameplay/MissionNpc.h"
#include "gameplay/PrecisionMarkHandler.h"
#include "gameplay/UmbrellaMenu.h"

namespace dt {

void RegisterGameplayComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<MissionNpc>();
    ComponentRegistry::Register<BreakableTarget>();
    ComponentRegistry::Register<MissionManager>();
    ComponentRegistry::Register<InGameHudManager>();
    ComponentRegistry::Register<PrecisionMarkHandler>();
    ComponentRegistry::Register<UmbrellaMenu>();
}

}  // namespace dt
