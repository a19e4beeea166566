// WayPointsManager: a route, its points being the direct children (a child standing exactly where
// the one before it stands is skipped, except at the origin). WayPoint is one point with its wait
// time; ShootWaypoint a point of a shooting patrol with its shot count.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace engine {
class Transform;
}

namespace dt {

class WayPoint : public engine::Component {
    ENGINE_COMPONENT(WayPoint, engine::Component)
    static void Reflect(engine::TypeBuilder<WayPoint>& t);
    float _WaitTime = 0;
    float WaitTime() const { return _WaitTime; }
    void SetWaitTime(float v) { _WaitTime = v; }
};

class ShootWaypoint : public engine::Component {
    ENGINE_COMPONENT(ShootWaypoint, engine::Component)
    static void Reflect(engine::TypeBuilder<ShootWaypoint>& t);
    int _TotalGunShoots = 0;
    int TotalGunShoots() const { return _TotalGunShoots; }
};

class WayPointsManager : public engine::Component {
    ENGINE_COMPONENT(WayPointsManager, engine::Component)

    std::vector<engine::Ref<engine::Transform>>& WayPoints() { return mWayPoints; }
    void SetWayPoints(std::vector<engine::Ref<engine::Transform>> v) { mWayPoints = std::move(v); }
    int Count() const { return int(mWayPointInstances.size()); }

    // The point at `index_`, the first one past the end; null (logged) on an empty route.
    WayPoint* GetInstance(int index_) const;
    // A point drawn uniformly; null (logged) on an empty route.
    WayPoint* GetRandomInstance() const;
    // Reverses the travel order (the point list keeps the child order).
    void Reverse();

    void Awake() override;

private:
    std::vector<engine::Ref<engine::Transform>> mWayPoints;
    std::vector<engine::Ref<WayPoint>> mWayPointInstances;
};

}  // namespace dt
