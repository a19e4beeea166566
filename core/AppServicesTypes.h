// RegisterAppServicesTypes: registers the pause hub, the persistent holder, the video front and the
// connectivity gate by name, for the scenes that place them. Call once at start-up.
#pragma once

namespace dt {

void RegisterAppServicesTypes();

}  // namespace dt
