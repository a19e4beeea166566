// RegisterEconomyTypes: registers the saved-progress, currency, energy, experience and timer
// components by name, for the scenes and templates that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterEconomyTypes();

}  // namespace dt
