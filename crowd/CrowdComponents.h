// RegisterCrowdComponents: registers every component type of the crowd and NPCs so that content
// can name them. Call once at start-up, after the gameplay components.
#pragma once

namespace dt {

void RegisterCrowdComponents();

}  // namespace dt
