// RegisterLooksComponents: the crowd looks (bodies, swatches, reservations) and the movers
// (vehicles, pigeons, breakable props, the slow-time animator behaviour). Called from
// RegisterCrowdComponents.
#pragma once

namespace dt {

void RegisterLooksComponents();

}  // namespace dt
