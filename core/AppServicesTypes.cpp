#include "core/AppServicesTypes.h"

#include "core/DontDestroyOnLoad.h"
#include "core/InterruptHandler.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterAppServicesTypes() {
    engine::ComponentRegistry::Register<InterruptHandler>();
    engine::ComponentRegistry::Register<DontDestroyOnLoad>();
}

}  // namespace dt
