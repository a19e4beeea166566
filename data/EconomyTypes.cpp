/*
 * Enters the save, currency, experience, energy and timer components in the engine's registry,
 * without any state of its own; a further economy component needs its own Register line here to be
 * placed by name.
 */
#include "data/EconomyTypes.h"

#include "data/CurrencyManager.h"
#include "data/EnergyManager.h"
#include "data/SaveDBManager.h"
#include "data/Timer.h"
#include "data/TimerManager.h"
#include "data/TimerObj.h"
#include "data/XPManager.h"
#include "platform/engine/ComponentType.h"

namespace dt {

void RegisterEconomyTypes() {
    engine::ComponentRegistry::Register<SaveDBManager>();
    engine::ComponentRegistry::Register<CurrencyManager>();
    engine::ComponentRegistry::Register<XPManager>();
    engine::ComponentRegistry::Register<EnergyManager>();
    engine::ComponentRegistry::Register<TimerManager>();
    engine::ComponentRegistry::Register<TimerObj>();
    engine::ComponentRegistry::Register<Timer>();
}

}  // namespace dt
