// BallisticLauncherTest: a developer script that throws the ball object at a target with a fixed
// launch speed, on the steep one of the two arcs that reach it.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace dt {

class BallisticLauncherTest : public engine::Component {
    ENGINE_COMPONENT(BallisticLauncherTest, engine::Component)
    static void Reflect(engine::TypeBuilder<BallisticLauncherTest>& t);

    engine::Ref<engine::GameObject> ballGameObject;  // carries the rigid body
    engine::Ref<engine::Transform> target;

    static constexpr float kInitialVelocity = 30.f;

    void Start() override;
    // Gives the ball's body an immediate change of velocity; nothing when the target is out of reach.
    void ThrowBallAtTargetLocation(const glm::vec3& targetLocation, float initialVelocity);

    // Degrees: 1/2 asin(g d / v^2). None when g d > v^2 (out of reach) or the speed is not positive.
    static std::optional<float> FiringElevationAngle(float gravity, float distance, float initialVelocity);
    // Degrees: the signed angle from v1 to v2 about n.
    static float AngleBetweenAboutAxis(const glm::vec3& v1, const glm::vec3& v2, const glm::vec3& n);
};

}  // namespace dt
