/*
 * Makes four application-service components known to the component registry; a further service
 * needs both its include and its own Register line here.
 */
#include "core/AppServicesTypes.h"

#include "core/ConnectivityGate.h"
#include "core/DontDestroyOnLoad.h"
#include "core/InterruptHandler.h"
#include "core/VideoAdapter.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterAppServicesTypes() {
    engine::ComponentRegistry::Register<InterruptHandler>();
    engine::ComponentRegistry::Register<DontDestroyOnLoad>();
    engine::ComponentRegistry::Register<VideoAdapter>();
    engine::ComponentRegistry::Register<ConnectivityGate>();
}

}  // namespace dt
