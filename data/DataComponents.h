// RegisterDataComponents: registers every component type of the game data (databases, managers,
// hero model data, upgrade model parts) so that content can name them. Call once at start-up,
// after engine::RegisterEngineComponents().
#pragma once

namespace dt {

void RegisterDataComponents();

}  // namespace dt
