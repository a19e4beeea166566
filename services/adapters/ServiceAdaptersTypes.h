// RegisterServiceAdaptersTypes: registers the ad, social, notification and toast component types
// by name, for the scenes that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterServiceAdaptersTypes();

}  // namespace dt
