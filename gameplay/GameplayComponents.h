// RegisterGameplayComponents: registers every component type of the mission gameplay so that
// content can name them. Call once at start-up, after the data components.
#pragma once

namespace dt {

void RegisterGameplayComponents();
// The view half (cameras, first-person rig, kill-cam, pick-ups, relays); called by the above.
void RegisterGameplayViewComponents();

}  // namespace dt
