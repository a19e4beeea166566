/*
 * Stateless maths in layers: the scalar helpers clamp and wrap, and the vector, quaternion and
 * colour functions build on them. Angles enter and leave in degrees and become radians only for
 * the trigonometry and glm calls. Vector3::Normalize returns exact zero for a vector too short to
 * have a direction, and the quaternion builders test for that to fall back to identity.
 */
#include "platform/engine/Maths.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float Mathf::Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Mathf::Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works with a above b: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. Equal ends give 0
// instead of a division by zero.
float Mathf::InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float Mathf::Repeat(float t, float length) {
    if (length == 0) return 0;
    // floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // absorbs rounding, and a tiny negative t can still come out as length itself.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
// The short way round: from 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340,
// which becomes -20.
float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at current + d, not target, so the step crosses 0/360 the short way. The result is not
    // wrapped: from 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + d, maxDelta);
}
// A triangle wave between 0 and length: with length 3, t = 4 is one past the peak and gives 3 - 1
// = 2.
float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t² - 2t³ is flat at both ends; t = 0.25 becomes 0.15625.
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}
bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000. The Epsilon term keeps it
    // above zero, so 0 and 0 pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}

glm::vec3 Vector3::Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
glm::vec3 Vector3::LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}
glm::vec3 Vector3::Normalize(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0);
}
// Turns the direction and blends the length separately: halfway between lengths 2 and 4 the result
// has length 3.
glm::vec3 Vector3::Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Mathf::Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    glm::vec3 na = a / la, nb = b / lb;
    // Rounding can push the dot of unit vectors just past 1, where acos gives NaN.
    float dot = Mathf::Clamp(glm::dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na; with na it spans the plane of the turn.
    glm::vec3 rel = nb - na * dot;
    glm::vec3 dir;
    // Without a perpendicular part no plane is defined. Same directions keep na; opposite ones
    // turn about an axis perpendicular to na, crossed from right when na is nearly vertical, since
    // a cross with up would vanish.
    if (glm::length(rel) < 1e-6f) {
        dir =
            dot > 0
                ? na
                : glm::angleAxis(theta, Normalize(glm::cross(na, std::fabs(na.y) < 0.99f ? up : right))) * na;
    } else {
        dir = na * std::cos(theta) + glm::normalize(rel) * std::sin(theta);
    }
    return dir * Mathf::LerpUnclamped(la, lb, t);
}
glm::vec3 Vector3::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 d = target - current;
    float dist = glm::length(d);
    // The zero test matters when maxDistanceDelta is negative: the first test then fails and d /
    // dist would divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.f) return target;
    return current + d / dist * maxDistanceDelta;
}
float Vector3::Distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}
float Vector3::Angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = Angle(from, to);
    // Positive when the cross product leans towards axis: forward to right about up is +90.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}
glm::vec3 Vector3::ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    float sq = glm::dot(normal, normal);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets normal have any length.
    return v - normal * glm::dot(v, normal) / sq;
}
glm::vec3 Vector3::ClampMagnitude(const glm::vec3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v / len * maxLength : v;
}

glm::quat Quaternion::AngleAxis(float degrees, const glm::vec3& axis) {
    glm::vec3 n = Vector3::Normalize(axis);
    if (n == glm::vec3(0)) return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}
glm::quat Quaternion::EulerAxis(int axis, float degrees) {
    float h = degrees * Mathf::Deg2Rad * 0.5f, c = std::cos(h), s = std::sin(h);
    if (axis == 0) return {c, s, 0, 0};  // w first
    if (axis == 1) return {c, 0, s, 0};
    // Any axis other than 0 or 1 is taken as z.
    return {c, 0, 0, s};
}
glm::quat Quaternion::Euler(float x, float y, float z) {
    // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), without the axis normalising.
    return EulerAxis(1, y) * EulerAxis(0, x) * EulerAxis(2, z);
}
glm::quat Quaternion::Euler(const glm::vec3& d) {
    return Euler(d.x, d.y, d.z);
}

glm::vec3 Quaternion::ToEuler(const glm::quat& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    auto at = [&](int r, int c) { return m[c][r]; };  // glm is column-major
    // In the matrix of qy * qx * qz this element is -sin(x); the clamp keeps asin in range.
    float sx = Mathf::Clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sx), y, z;
    // Beyond about 89.7 degrees of pitch, yaw and roll turn about nearly the same axis and cannot
    // be told apart, so the whole turn goes into y and z is 0.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.f);
        // Keeps a tiny negative angle from reading as almost 360.
        return d >= 359.9995f ? 0.f : d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

glm::quat Quaternion::LookRotation(const glm::vec3& forward, const glm::vec3& upIn) {
    glm::vec3 f = Vector3::Normalize(forward);
    if (f == glm::vec3(0)) return identity;
    glm::vec3 u = Vector3::Normalize(upIn);
    glm::vec3 r = glm::cross(u, f);
    // A zero up also lands here, as its cross product is zero.
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: rotate the way FromToRotation would.
        return FromToRotation(Vector3::forward, f);
    }
    r = glm::normalize(r);
    // Recomputed because the given up may lean towards forward; the three columns must be
    // perpendicular to form a rotation.
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat Quaternion::FromToRotation(const glm::vec3& fromIn, const glm::vec3& toIn) {
    glm::vec3 from = Vector3::Normalize(fromIn), to = Vector3::Normalize(toIn);
    if (from == glm::vec3(0) || to == glm::vec3(0)) return identity;
    float d = glm::dot(from, to);
    if (d >= 1.f - 1e-6f) return identity;
    // The cross product of opposite vectors vanishes, so an axis is chosen and projected to be
    // perpendicular to from; otherwise the half turn would miss to.
    if (d <= -1.f + 1e-6f) {
        glm::vec3 axis = Vector3::up;
        if (std::fabs(glm::dot(from, axis)) > 0.999f) axis = Vector3::right;
        axis = glm::normalize(Vector3::ProjectOnPlane(axis, from));
        return glm::angleAxis(Mathf::PI, axis);
    }
    glm::vec3 axis = glm::normalize(glm::cross(from, to));
    return glm::angleAxis(std::acos(Mathf::Clamp(d, -1.f, 1.f)), axis);
}

glm::quat Quaternion::Lerp(const glm::quat& a, glm::quat const& bIn, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign blends along the shorter way.
    glm::quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
    return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                    a.z + (b.z - a.z) * t));
}
glm::quat Quaternion::Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}
float Quaternion::Angle(const glm::quat& a, const glm::quat& b) {
    // The dot is the cosine of half the angle, and its absolute value treats q and -q as equal, so
    // results stay within 0 to 180. The cut-off below makes angles under about 0.16 degrees read
    // as 0.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.f - 1e-6f) return 0.f;
    return 2.f * std::acos(std::min(d, 1.f)) * Mathf::Rad2Deg;
}
glm::quat Quaternion::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Finishes on to exactly and avoids dividing by zero. Otherwise 90 degrees apart with
    // maxDegrees 30 gives a fraction of 1/3.
    if (angle == 0.f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.f, maxDegrees / angle)));
}
glm::quat Quaternion::Inverse(const glm::quat& q) {
    return glm::inverse(q);
}

// Only t is clamped; channels above 1 pass through, and alpha blends like the rest.
Color LerpColor(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
