// RegisterServicesTypes: registers the analytics and game-services component types by name, for
// scenes and templates that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterServicesTypes();

}  // namespace dt
