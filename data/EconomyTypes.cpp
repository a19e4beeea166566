#include "data/EconomyTypes.h"

#include "data/CurrencyManager.h"
#include "data/SaveDBManager.h"
#include "data/XPManager.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterEconomyTypes() {
    engine::ComponentRegistry::Register<SaveDBManager>();
    engine::ComponentRegistry::Register<CurrencyManager>();
    engine::ComponentRegistry::Register<XPManager>();
}

}  // namespace dt
