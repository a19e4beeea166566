/*
 * Throws a ball once, when the component starts, if a target is set. The throw needs a rigid body
 * on the ball and an elevation that the launch speed can reach; otherwise it logs a warning and
 * leaves the ball alone. The direction is built by tilting the launcher's up vector and then
 * turning it about that same vector towards the target.
 */
#include "core/BallisticLauncherTest.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Maths.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace dt {

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void BallisticLauncherTest::Reflect(engine::TypeBuilder<BallisticLauncherTest>& t) {
    t.Field("ballGameObject", &BallisticLauncherTest::ballGameObject)
        .Field("target", &BallisticLauncherTest::target);
}

void BallisticLauncherTest::Start() {
    if (engine::Transform* tr = target.Get()) ThrowBallAtTargetLocation(tr->position(), kInitialVelocity);
}

void BallisticLauncherTest::ThrowBallAtTargetLocation(const glm::vec3& targetLocation,
                                                      float initialVelocity) {
    engine::GameObject* ball = ballGameObject.Get();
    engine::Rigidbody* body = ball ? ball->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) {
        DT_LOG_WARNING("BallisticLauncherTest: no ball with a rigid body");
        return;
    }
    engine::Transform* self = transform();
    glm::vec3 toTarget = targetLocation - self->position();
    float distance = glm::length(toTarget);
    // Written as a negated test so that NaN is refused as well as zero, which would break the
    // division below.
    if (!(distance > 0.f)) return;
    glm::vec3 dir = toTarget / distance;
    std::optional<float> elevation =
        FiringElevationAngle(glm::length(engine::Physics::gravity()), distance, initialVelocity);
    if (!elevation) {
        DT_LOG_WARNING("BallisticLauncherTest: target out of reach at {} m", distance);
        return;
    }
    glm::vec3 up = self->up();
    // The angle is taken from the vertical, which gives the steep arc. With gravity 9.81, distance
    // 50 and speed 30, s is 0.545 and the elevation about 16.5 degrees, so the ball leaves about
    // 73.5 degrees above the launcher's horizontal plane.
    glm::vec3 launch = engine::Quaternion::AngleAxis(*elevation, self->right()) * up;
    launch = engine::Quaternion::AngleAxis(AngleBetweenAboutAxis(self->forward(), dir, up), up) * launch;
    body->AddForce(launch * initialVelocity, engine::ForceMode::VelocityChange);
}

std::optional<float> BallisticLauncherTest::FiringElevationAngle(float gravity, float distance,
                                                                 float initialVelocity) {
    if (!(initialVelocity > 0.f)) return std::nullopt;
    float s = gravity * distance / (initialVelocity * initialVelocity);
    // Keeps asin inside its domain; NaN fails both comparisons and is refused too.
    if (!(s >= -1.f && s <= 1.f)) return std::nullopt;
    return 0.5f * std::asin(s) * kRadToDeg;
}

float BallisticLauncherTest::AngleBetweenAboutAxis(const glm::vec3& v1, const glm::vec3& v2,
                                                   const glm::vec3& n) {
    return std::atan2(glm::dot(n, glm::cross(v1, v2)), glm::dot(v1, v2)) * kRadToDeg;
}

}  // namespace dt
