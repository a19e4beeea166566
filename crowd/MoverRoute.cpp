/*
 * Reads a route's points and waits from the scene hierarchy and turns a mover towards a target.
 * The lookups answer null or 0 for an index outside the list, so a caller need not check it first.
 */
#include "crowd/MoverRoute.h"

#include <algorithm>

#include "crowd/WayPointsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Maths.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace dt {

std::vector<engine::Ref<engine::Transform>> RoutePoints(engine::GameObject* route_) {
    std::vector<engine::Ref<engine::Transform>> points;
    if (route_)
        for (int i = 0; i < route_->transform()->childCount(); ++i)
            points.push_back(route_->transform()->GetChild(i));
    return points;
}

engine::Transform* RoutePointAt(const std::vector<engine::Ref<engine::Transform>>& points_, int i_) {
    if (i_ < 0 || i_ >= int(points_.size())) return nullptr;
    return points_[size_t(i_)].Get();
}

float RouteWaitAt(const std::vector<engine::Ref<engine::Transform>>& points_, int i_) {
    engine::Transform* p = RoutePointAt(points_, i_);
    WayPoint* w = p ? p->gameObject()->GetComponent<WayPoint>() : nullptr;
    return w ? w->WaitTime() : 0.f;
}

void TurnTowards(engine::Transform* mover_, engine::Transform* target_, float rate_) {
    if (!mover_ || !target_) return;
    glm::vec3 d = target_->position() - mover_->position();
    // A zero offset has no direction and could not be normalised.
    if (glm::length(d) <= 0) return;
    glm::quat look = engine::Quaternion::LookRotation(glm::normalize(d));
    // At rate_ 5 a frame of 0.02 s turns a tenth of the remaining angle; a frame of 0.3 s gives
    // 1.5, cut to 1, which faces the target without overshooting.
    float t = std::clamp(engine::Time::deltaTime * rate_, 0.f, 1.f);
    mover_->SetRotation(engine::Quaternion::Slerp(mover_->rotation(), look, t));
}

}  // namespace dt
