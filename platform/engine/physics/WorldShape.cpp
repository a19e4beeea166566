/*
 * Places a collider shape in the world and runs ray, overlap and contact tests on it. From reduces
 * each shape to one of two kinds: a capsule, meaning a segment with a radius, which covers spheres
 * as a zero-length segment, or an oriented box. Box tests against points, rays and segments work
 * in the box's own frame, where the nearest point is a clamp to the half extents. Overlaps answers
 * yes or no, while Contact also gives a direction and depth for separating the shapes. The tests
 * read stored world values, so later changes to the pose or shape given to From do not reach them.
 */
#include "platform/engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

constexpr float kEps = 1e-6f;

float MaxAbs(const glm::vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

bool Finite(float f) {
    return std::isfinite(f);
}

// Closest points between segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // kEps is compared with squared lengths, so a segment shorter than about 0.001 counts as a
    // point. These branches also keep the divisions by a and e away from zero.
    if (a <= kEps && e <= kEps) return glm::dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments bring denom close to zero and have no single nearest pair, so s
            // starts at 0 and t follows from it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // t was solved on the endless second line; once it is clamped to an end, s must be
            // solved again for that end.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

// Projects p onto the segment and clamps to its ends. A near-zero segment counts as the point a,
// so spheres can use the capsule code without dividing by zero.
float PointSegmentDistSq(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > kEps ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 c = a + ab * t;
    return glm::dot(p - c, p - c);
}

// Ray against a sphere; only hits entering from outside.
bool RaySphere(const Ray& ray, const glm::vec3& c, float r, float& t) {
    glm::vec3 m = ray.origin - c;
    // The quadratic has a leading factor of 1 because the direction is taken to be unit length.
    // From 5 units in front of a sphere of radius 1, b is -5, cc is 24 and disc is 1, so the entry
    // is at 5 - 1 = 4.
    float b = glm::dot(m, ray.direction);
    float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

}  // namespace

// Uses the signed scale for the centre offset, so a negative scale mirrors it, and the absolute
// scale for sizes. The optional placement holds the offset and the half extents of the bounds,
// neither of which depends on pose.position.
WorldShape WorldShape::From(const ColliderShape& shape, const Pose& pose, Aabb* bounds,
                            Placement* placement) {
    WorldShape w;
    const glm::vec3 scale = glm::abs(pose.lossyScale);
    w.rotation = pose.rotation;
    glm::vec3 offset(0.0f), e;
    if (shape.type == ShapeType::Sphere) {
        // No axis to turn: the rotation matters only for an offset centre.
        w.kind = Kind::Capsule;
        if (shape.center != glm::vec3(0.0f))
            offset = glm::mat3_cast(pose.rotation) * (pose.lossyScale * shape.center);
        w.radius = std::abs(shape.radius) * MaxAbs(scale);
        w.halfSegment = 0.0f;
        e = glm::vec3(w.radius);
    } else {
        const glm::mat3 r = glm::mat3_cast(pose.rotation);  // columns: the rotated unit axes
        offset = r * (pose.lossyScale * shape.center);
        if (shape.type == ShapeType::Capsule) {
            w.kind = Kind::Capsule;
            const int d = std::clamp(shape.direction, 0, 2);
            // One radius serves both directions across the capsule, so the larger of their scales
            // is used.
            const float radialScale = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
            w.radius = std::abs(shape.radius) * radialScale;
            const float height = std::abs(shape.height) * scale[d];
            // The height includes the end caps: height 2 with radius 0.5 leaves a half segment of
            // 1 - 0.5 = 0.5. With radius 1.5 the result would be negative, so it is held at 0 and
            // the shape becomes a sphere.
            w.halfSegment = std::max(0.0f, height * 0.5f - w.radius);
            w.axis = r[d];
            e = glm::abs(w.axis) * w.halfSegment + glm::vec3(w.radius);
        } else {
            w.kind = Kind::Box;  // box and mesh bounds
            w.halfExtents = glm::abs(shape.size) * scale * 0.5f;
            // Each rotated half axis adds its absolute reach. A unit cube turned 45 degrees about
            // z reaches 0.354 + 0.354, about 0.707, along x and y.
            e = glm::abs(r[0]) * w.halfExtents[0] + glm::abs(r[1]) * w.halfExtents[1] +
                glm::abs(r[2]) * w.halfExtents[2];
        }
    }
    w.center = pose.position + offset;
    if (bounds) *bounds = {w.center - e, w.center + e};
    if (placement) *placement = {offset, e};
    return w;
}

// Uses the same formulas as From, so a change to one has to be made in the other.
Aabb WorldShape::Bounds() const {
    if (kind == Kind::Capsule) {
        glm::vec3 e = glm::abs(axis) * halfSegment + glm::vec3(radius);
        return {center - e, center + e};
    }
    glm::mat3 r = glm::mat3_cast(rotation);
    glm::vec3 e{0.0f};
    for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * halfExtents[i];
    return {center - e, center + e};
}

bool WorldShape::Raycast(const Ray& ray, float maxDistance, float& distance, glm::vec3& normal) const {
    if (kind == Kind::Box) {
        glm::quat inv = glm::inverse(rotation);
        // Rotation keeps lengths, so the parameters found in the box's frame are also world
        // distances along a unit direction.
        glm::vec3 o = inv * (ray.origin - center);
        glm::vec3 d = inv * ray.direction;
        float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
        int axisHit = -1;
        float sign = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Parallel to this pair of faces, the ray is either between them all the way or
            // misses; dividing by a zero d[i] could give NaN.
            if (std::abs(d[i]) < 1e-12f) {
                if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) return false;
                continue;
            }
            float ta = (-halfExtents[i] - o[i]) / d[i];
            float tb = (halfExtents[i] - o[i]) / d[i];
            float s = -1.0f;
            if (ta > tb) {
                std::swap(ta, tb);
                s = 1.0f;
            }
            // The ray is inside the box once it has entered the last slab, so the largest near
            // value wins. From z = -5 towards +z with half extent 0.5, ta is 4.5 and sign stays
            // -1, which gives the normal -z.
            if (ta > tNear) {
                tNear = ta;
                axisHit = i;
                sign = s;
            }
            tFar = std::min(tFar, tb);
            if (tNear > tFar) return false;
        }
        if (axisHit < 0 || tNear < 0.0f || tNear > maxDistance) return false;  // tNear < 0: inside
        glm::vec3 n(0.0f);
        n[axisHit] = sign;
        distance = tNear;
        normal = rotation * n;
        return true;
    }
    // Capsule: inside test first, then the cylinder body and the two end spheres.
    glm::vec3 a = center - axis * halfSegment, b = center + axis * halfSegment;
    if (PointSegmentDistSq(ray.origin, a, b) <= radius * radius) return false;
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 bestN(0.0f);
    if (halfSegment > 0.0f) {
        glm::vec3 m = ray.origin - a;
        // Dropping the parts along the axis turns the cylinder test into a circle test in the
        // plane across it.
        glm::vec3 dPerp = ray.direction - axis * glm::dot(ray.direction, axis);
        glm::vec3 mPerp = m - axis * glm::dot(m, axis);
        float qa = glm::dot(dPerp, dPerp);
        if (qa > 1e-12f) {
            float qb = glm::dot(mPerp, dPerp);
            float qc = glm::dot(mPerp, mPerp) - radius * radius;
            float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                float t = (-qb - std::sqrt(disc)) / qa;
                // Measured from a, so the cylinder is real between 0 and 2 * halfSegment; past
                // either end the spheres decide.
                float along = glm::dot(m + ray.direction * t, axis);
                if (t >= 0.0f && along >= 0.0f && along <= 2.0f * halfSegment) {
                    best = t;
                    glm::vec3 p = ray.GetPoint(t);
                    bestN = glm::normalize(p - (a + axis * along));
                }
            }
        }
    }
    for (const glm::vec3& c : {a, b}) {
        float t;
        // The capsule is the union of the cylinder and both spheres, so the nearest entry into one
        // of them is the entry into the whole.
        if (RaySphere(ray, c, radius, t) && t < best) {
            best = t;
            bestN = glm::normalize(ray.GetPoint(t) - c);
        }
        if (halfSegment <= 0.0f) break;
    }
    if (!(best <= maxDistance)) return false;
    distance = best;
    normal = bestN;
    return true;
}

// Returns the position along a to b as a fraction from 0 to 1. A near-zero segment skips the
// search and gets 0.5, since its points are as good as the same.
float WorldShape::SegmentParamNearestBox(const glm::vec3& a, const glm::vec3& b) const {
    glm::quat inv = glm::inverse(rotation);
    glm::vec3 la = inv * (a - center), lb = inv * (b - center);
    auto dist = [&](float t) {
        glm::vec3 p = la + (lb - la) * t;
        glm::vec3 q = glm::clamp(p, -halfExtents, halfExtents);
        return glm::length(p - q);
    };
    // The distance from a point moving along a segment to a convex set is convex, so a ternary
    // search finds its minimum.
    float lo = 0.0f, hi = 1.0f;
    if (glm::dot(lb - la, lb - la) > kEps) {
        // Each round keeps two thirds of the range, so 48 rounds shrink it to about 4e-9. Equal
        // distances keep the lower part, so where the distance is constant the result settles near
        // a.
        for (int i = 0; i < 48; ++i) {
            float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
            if (dist(m1) <= dist(m2))
                hi = m2;
            else
                lo = m1;
        }
    }
    return (lo + hi) * 0.5f;
}

float WorldShape::SegmentDistanceToBox(const glm::vec3& a, const glm::vec3& b) const {
    glm::vec3 p = a + (b - a) * SegmentParamNearestBox(a, b);
    glm::vec3 local = glm::inverse(rotation) * (p - center);
    return glm::length(local - glm::clamp(local, -halfExtents, halfExtents));
}

namespace {

// Where a sphere of radius r at world point p (the nearest point of a capsule's segment) touches a
// box: the normal out of the box and the depth; false when apart.
bool SphereBoxContact(const WorldShape& box, const glm::vec3& p, float r, glm::vec3& normal, float& depth) {
    glm::vec3 local = glm::inverse(box.rotation) * (p - box.center);
    glm::vec3 q = glm::clamp(local, -box.halfExtents, box.halfExtents);
    glm::vec3 d = local - q;
    float dist = glm::length(d);
    // Outside the box, d runs from the nearest surface point to the sphere's centre and gives the
    // normal. A near-zero d has no usable direction and goes to the face search.
    if (dist > kEps) {
        if (dist >= r) return false;
        normal = box.rotation * (d / dist);
        depth = r - dist;
        return true;
    }
    // The centre is inside: out through the nearest face.
    int axis = 0;
    float best = box.halfExtents[0] - std::abs(local[0]);
    for (int i = 1; i < 3; ++i) {
        float pen = box.halfExtents[i] - std::abs(local[i]);
        if (pen < best) best = pen, axis = i;
    }
    glm::vec3 n(0.0f);
    n[axis] = local[axis] >= 0 ? 1.0f : -1.0f;
    normal = box.rotation * n;
    // Depth covers the way to the face plus the radius. With half extent 0.5, a centre at x = 0.4
    // and r = 0.2, it is 0.1 + 0.2 = 0.3, which moves the centre to 0.7.
    depth = best + r;
    return true;
}

// The 15 candidate separating axes of two boxes: each one's faces and the cross products of edges.
void SeparatingAxes(const glm::mat3& ra, const glm::mat3& rb, glm::vec3 (&axes)[15]) {
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
    for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[n++] = glm::cross(ra[i], rb[j]);
}

glm::vec3 NearestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > kEps ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

// The normal points from o towards this shape, and moving this shape along it by depth separates
// the two. Shapes that merely touch give false here, although Overlaps counts them. normal may be
// overwritten before a false return, so read the outputs only on true.
bool WorldShape::Contact(const WorldShape& o, glm::vec3& normal, float& depth) const {
    if (kind == Kind::Capsule && o.kind == Kind::Box) {
        glm::vec3 a = center - axis * halfSegment, b = center + axis * halfSegment;
        glm::vec3 p = a + (b - a) * o.SegmentParamNearestBox(a, b);
        return SphereBoxContact(o, p, radius, normal, depth);
    }
    if (kind == Kind::Box && o.kind == Kind::Capsule) {
        if (!o.Contact(*this, normal, depth)) return false;
        // The swapped call gives a normal towards the capsule; this shape is the box, so it is
        // reversed.
        normal = -normal;
        return true;
    }
    if (kind == Kind::Capsule) {
        glm::vec3 a = center - axis * halfSegment, b = center + axis * halfSegment;
        glm::vec3 oa = o.center - o.axis * o.halfSegment, ob = o.center + o.axis * o.halfSegment;
        // Distance from a point moving along one segment to the other is convex: ternary search.
        auto dist = [&](float t) {
            glm::vec3 p = a + (b - a) * t;
            return glm::length(p - NearestOnSegment(p, oa, ob));
        };
        float lo = 0.0f, hi = 1.0f;
        // For a sphere a equals b, so the search is skipped and the midpoint is the centre.
        for (int i = 0; i < 48 && halfSegment > 0.0f; ++i) {
            float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
            if (dist(m1) <= dist(m2))
                hi = m2;
            else
                lo = m1;
        }
        glm::vec3 p = a + (b - a) * ((lo + hi) * 0.5f);
        glm::vec3 q = NearestOnSegment(p, oa, ob);
        glm::vec3 d = p - q;
        float dist2 = glm::length(d), rr = radius + o.radius;
        if (dist2 >= rr) return false;
        // Segments that cross leave no direction to normalise, so up is used instead of dividing
        // by almost zero.
        normal = dist2 > kEps ? d / dist2 : glm::vec3(0, 1, 0);
        depth = rr - dist2;
        return true;
    }
    // Box against box: the separating axis of least overlap.
    glm::mat3 ra = glm::mat3_cast(rotation), rb = glm::mat3_cast(o.rotation);
    glm::vec3 t = center - o.center;
    glm::vec3 axes[15];
    SeparatingAxes(ra, rb, axes);
    float best = INFINITY;
    for (glm::vec3 ax : axes) {
        float len = glm::length(ax);
        // Near-parallel edges give a cross product too short to normalise. Unit length matters
        // here because overlaps are compared between axes and the smallest becomes the depth.
        if (len < 1e-5f) continue;
        ax /= len;
        float pa = 0.0f, pb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            pa += halfExtents[i] * std::abs(glm::dot(ra[i], ax));
            pb += o.halfExtents[i] * std::abs(glm::dot(rb[i], ax));
        }
        float dist = glm::dot(t, ax);
        float overlap = pa + pb - std::abs(dist);
        if (overlap <= 0.0f) return false;
        // The margin keeps the earlier axis on a near tie, so face axes, listed first, win over
        // edge axes. Unit cubes 0.9 apart along x overlap by 0.5 + 0.5 - 0.9 = 0.1 there and by 1
        // along y, so x is chosen.
        if (overlap < best - 1e-6f) {
            best = overlap;
            normal = dist >= 0 ? ax : -ax;
        }
    }
    depth = best;
    // With NaN input no overlap compares as smaller, best stays infinite and no contact is
    // reported.
    return std::isfinite(best);
}

bool WorldShape::BoxOverlapsBox(const WorldShape& o) const {
    // Separating axis test over the 15 candidate axes.
    glm::mat3 ra = glm::mat3_cast(rotation), rb = glm::mat3_cast(o.rotation);
    glm::vec3 t = o.center - center;
    glm::vec3 axes[15];
    SeparatingAxes(ra, rb, axes);
    for (const glm::vec3& ax : axes) {
        if (glm::dot(ax, ax) < 1e-10f) continue;  // parallel edges: covered by the face axes
        float pa = 0.0f, pb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            pa += halfExtents[i] * std::abs(glm::dot(ra[i], ax));
            pb += o.halfExtents[i] * std::abs(glm::dot(rb[i], ax));
        }
        // The axes need no normalising, since both projections scale with the axis length. The
        // small tolerance lets touching boxes count as overlapping.
        if (std::abs(glm::dot(t, ax)) > pa + pb + 1e-6f) return false;
    }
    return true;
}

bool WorldShape::OverlapsSphere(const glm::vec3& c, float r) const {
    // The box test squares r, which would make a negative radius act like a positive one.
    if (!Finite(r) || r < 0.0f) return false;
    if (kind == Kind::Box) {
        glm::vec3 local = glm::inverse(rotation) * (c - center);
        glm::vec3 q = glm::clamp(local, -halfExtents, halfExtents);
        return glm::dot(local - q, local - q) <= r * r;
    }
    float rr = radius + r;
    return PointSegmentDistSq(c, center - axis * halfSegment, center + axis * halfSegment) <= rr * rr;
}

bool WorldShape::Overlaps(const WorldShape& o) const {
    if (kind == Kind::Box && o.kind == Kind::Box) return BoxOverlapsBox(o);
    if (kind == Kind::Capsule && o.kind == Kind::Capsule) {
        float rr = radius + o.radius;
        return SegmentSegmentDistSq(center - axis * halfSegment, center + axis * halfSegment,
                                    o.center - o.axis * o.halfSegment,
                                    o.center + o.axis * o.halfSegment) <= rr * rr;
    }
    // Sorting the mixed pair into box and capsule gives the same test whichever shape is asked.
    const WorldShape& box = kind == Kind::Box ? *this : o;
    const WorldShape& cap = kind == Kind::Box ? o : *this;
    // Every point of the segment lies within halfSegment of its centre, so the centre's distance
    // settles clear cases without the segment search: far enough away is apart, within the radius
    // is touching. The margin covers rounding (which grows with the coordinates), so the answer is
    // the search's.
    const float margin = 1e-3f + 1e-5f * std::max(MaxAbs(cap.center), MaxAbs(box.center));
    const glm::vec3 local = glm::inverse(box.rotation) * (cap.center - box.center);
    const float centre = glm::length(local - glm::clamp(local, -box.halfExtents, box.halfExtents));
    // With halfSegment and radius both 0.5 near the origin, margin is about 0.001: a centre
    // distance above 1.001 is apart and one below 0.499 touches. The range between needs the
    // search.
    if (centre > cap.halfSegment + cap.radius + margin) return false;
    if (centre < cap.radius - margin) return true;
    return box.SegmentDistanceToBox(cap.center - cap.axis * cap.halfSegment,
                                    cap.center + cap.axis * cap.halfSegment) <= cap.radius + 1e-6f;
}

}  // namespace engine::physics
