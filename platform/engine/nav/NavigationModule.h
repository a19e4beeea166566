// Registration of the navigation component types (NavMeshAgent, NavMeshSurface) and the frame hook
// that steps agents ("navigation", Phase::PreLateUpdate, scaled time). Idempotent; the first agent
// also calls it.
#pragma once

namespace engine {

void RegisterNavigationComponents();

}  // namespace engine
