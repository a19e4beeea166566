// RegisterDebugToolsTypes: registers the debug console, the small utility components and the
// developer test scripts by name, for the scenes and templates that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterDebugToolsTypes();

}  // namespace dt
