/*
 * Enters six component types in the engine's registry with one call for each. A further service
 * component that scenes are to place by name needs its own include and its own call here.
 */
#include "services/ServicesTypes.h"

#include "platform/engine/ComponentType.h"
#include "services/CommonAnalyticAdapter.h"
#include "services/EngineAnalyticAdapter.h"
#include "services/FlurryAdapter.h"
#include "services/GPGSAdapter.h"
#include "services/GPGSMediator.h"
#include "services/GameSocialAdapter.h"

namespace dt {

void RegisterServicesTypes() {
    engine::ComponentRegistry::Register<CommonAnalyticAdapter>();
    engine::ComponentRegistry::Register<EngineAnalyticAdapter>();
    engine::ComponentRegistry::Register<FlurryAdapter>();
    engine::ComponentRegistry::Register<GameSocialAdapter>();
    engine::ComponentRegistry::Register<GPGSAdapter>();
    engine::ComponentRegistry::Register<GPGSMediator>();
}

}  // namespace dt
