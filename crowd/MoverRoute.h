// The route helpers of the movers (vehicles, pigeons): a route's points are the direct children of
// the route object; each point's WayPoint gives its wait.
#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace dt {

std::vector<engine::Ref<engine::Transform>> RoutePoints(engine::GameObject* route_);
// Null outside the list.
engine::Transform* RoutePointAt(const std::vector<engine::Ref<engine::Transform>>& points_, int i_);
// The WaitTime of the point's WayPoint; 0 without one.
float RouteWaitAt(const std::vector<engine::Ref<engine::Transform>>& points_, int i_);
// Turns `mover_` toward `target_` by the fraction frame time x `rate_` (nothing when they meet).
void TurnTowards(engine::Transform* mover_, engine::Transform* target_, float rate_);

}  // namespace dt
