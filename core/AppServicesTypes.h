// RegisterAppServicesTypes: registers the pause hub and the persistent holder by name, for the
// scenes that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterAppServicesTypes();

}  // namespace dt
