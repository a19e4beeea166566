// RegisterGameplayComponents: registers every component type of the mission gameplay so that
// content can name them. Call once at start-up, after the data components.
#pragma once

namespace dt {

void RegisterGameplayComponents();

}  // namespace dt
