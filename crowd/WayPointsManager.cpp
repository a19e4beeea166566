/*
 * Turns the child objects of a route into two parallel lists, transforms and WayPoint components,
 * and serves points from them by index or at random. Awake fills the lists, so a lookup before it
 * sees an empty route. Reverse turns the component list alone, after which the same index can name
 * different children in the two lists.
 */
#include "crowd/WayPointsManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace dt {

void WayPoint::Reflect(engine::TypeBuilder<WayPoint>& t) {
    t.Field("_WaitTime", &WayPoint::_WaitTime);
}

void ShootWaypoint::Reflect(engine::TypeBuilder<ShootWaypoint>& t) {
    t.Field("_TotalGunShoots", &ShootWaypoint::_TotalGunShoots);
}

void WayPointsManager::Awake() {
    mWayPoints.clear();
    mWayPointInstances.clear();
    glm::vec3 previous(0);
    bool first = true;
    for (int i = 0; i < transform()->childCount(); ++i) {
        engine::Transform* child = transform()->GetChild(i);
        glm::vec3 p = child->position();
        // A child is compared with the one directly before it, whether that one was kept or not:
        // at positions P, P, P away from the origin, the first is kept and the other two are
        // dropped.
        bool accepted = first || p != previous || p == glm::vec3(0);
        first = false;
        previous = p;
        if (!accepted) continue;
        auto* point = child->gameObject()->GetComponent<WayPoint>();
        if (!point) {
            DT_LOG_ERROR("WayPointsManager '{}': point '{}' has no WayPoint and is skipped", name(),
                         child->gameObject()->name);
            continue;
        }
        mWayPoints.emplace_back(child);
        mWayPointInstances.emplace_back(point);
    }
    if (mWayPointInstances.empty()) DT_LOG_ERROR("WayPointsManager '{}': the route has no points", name());
}

WayPoint* WayPointsManager::GetInstance(int index_) const {
    if (mWayPointInstances.empty()) {
        DT_LOG_ERROR("WayPointsManager '{}': no point {} on an empty route", name(), index_);
        return nullptr;
    }
    // A negative index also falls through to the first point.
    if (index_ >= 0 && size_t(index_) < mWayPointInstances.size())
        return mWayPointInstances[size_t(index_)].Get();
    return mWayPointInstances.front().Get();
}

WayPoint* WayPointsManager::GetRandomInstance() const {
    if (mWayPointInstances.empty()) {
        DT_LOG_ERROR("WayPointsManager '{}': no random point on an empty route", name());
        return nullptr;
    }
    return mWayPointInstances[size_t(engine::Random::Range(0, int(mWayPointInstances.size())))].Get();
}

void WayPointsManager::Reverse() {
    std::reverse(mWayPointInstances.begin(), mWayPointInstances.end());
}

}  // namespace dt
