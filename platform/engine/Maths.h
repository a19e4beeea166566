// Maths: vector, quaternion and colour helpers with the engine's conventions, on glm.
// Left-handed reading of a right-handed store: +x right, +y up, +z forward. Euler angles are in
// degrees and compose as yaw about y, then pitch about x, then roll about z (q = qy * qx * qz).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0,1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// Returns target exactly once it is within maxDelta.
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);  // in (-180, 180]
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);
}  // namespace Mathf

namespace Vector3 {
inline constexpr glm::vec3 zero{0, 0, 0}, one{1, 1, 1}, up{0, 1, 0}, down{0, -1, 0}, right{1, 0, 0},
    left{-1, 0, 0}, forward{0, 0, 1}, back{0, 0, -1};
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);  // t clamped
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
// Returns target exactly once it is within maxDistanceDelta.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
float Distance(const glm::vec3& a, const glm::vec3& b);
float Angle(const glm::vec3& from, const glm::vec3& to);  // degrees, [0,180]
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 Normalize(const glm::vec3& v);  // zero stays zero
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
}  // namespace Vector3

namespace Quaternion {
inline const glm::quat identity{1, 0, 0, 0};  // glm stores w first in the constructor
glm::quat Euler(const glm::vec3& degrees);
glm::quat Euler(float x, float y, float z);
// One factor of Euler: the turn about x (axis 0), y (1) or z (2). Euler(x, y, z) is
// EulerAxis(1, y) * EulerAxis(0, x) * EulerAxis(2, z), so a caller may keep the factors.
glm::quat EulerAxis(int axis, float degrees);
// Euler angles in degrees, each in [0,360).
glm::vec3 ToEuler(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Zero forward gives identity; an up parallel to forward picks another up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Vector3::up);
// Opposite vectors turn half about the vertical axis (or about x when they are vertical).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);  // degrees
glm::quat Inverse(const glm::quat& q);
}  // namespace Quaternion

Color LerpColor(const Color& a, const Color& b, float t);

}  // namespace engine
