/*
 * Adds the component types of the adapter layer to the engine's static component registry, one
 * Register call per type, and keeps no state of its own.
 */
#include "services/adapters/ServiceAdaptersTypes.h"

#include "platform/engine/ComponentType.h"
#include "services/adapters/AdNetworkServerAdapter.h"
#include "services/adapters/AdsManager.h"
#include "services/adapters/FacebookAdapter.h"
#include "services/adapters/IntestitialAdsHandler.h"
#include "services/adapters/IronSourceVideoAdsWrapper.h"
#include "services/adapters/LocalNotificationManager.h"
#include "services/adapters/MainMenu.h"
#include "services/adapters/ShowToast.h"
#include "services/adapters/StaticGameData.h"

namespace dt {

// Types are listed by hand: a new adapter component needs its include above and its own Register
// call here, as nothing in this function finds classes by itself.
void RegisterServiceAdaptersTypes() {
    engine::ComponentRegistry::Register<StaticGameData>();
    engine::ComponentRegistry::Register<AdNetworkServerAdapter>();
    engine::ComponentRegistry::Register<AdsManager>();
    engine::ComponentRegistry::Register<IronSourceVideoAdsWrapper>();
    engine::ComponentRegistry::Register<IntestitialAdsHandler>();
    engine::ComponentRegistry::Register<MainMenu>();
    engine::ComponentRegistry::Register<FacebookAdapter>();
    engine::ComponentRegistry::Register<LocalNotificationManager>();
    engine::ComponentRegistry::Register<ShowToast>();
}

}  // namespace dt
