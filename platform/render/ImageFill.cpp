#include "platform/render/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// A point on the unit square's border reached from c (inside or on the border) along angle a.
glm::vec2 RayToBorder(glm::vec2 c, float a) {
    glm::vec2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    glm::vec2 p = c + d * std::max(0.0f, t);
    return glm::clamp(p, glm::vec2(0), glm::vec2(1));
}

// The sector of the unit square around c from angle start over sweep (signed, radians), as a fan
// through the square's corners so its outline follows the square exactly.
std::vector<glm::vec2> Sector(glm::vec2 c, float start, float sweep) {
    std::vector<float> angles{start, start + sweep};
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    for (auto k : corners) {
        glm::vec2 d = k - c;
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x);
        for (int turn = -2; turn <= 2; ++turn) {
            float t = a + 2 * kPi * turn;
            if (t > lo && t < hi) angles.push_back(t);
        }
    }
    std::sort(angles.begin(), angles.end());
    std::vector<glm::vec2> tris;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] < 1e-7f) continue;
        tris.push_back(c);
        tris.push_back(RayToBorder(c, angles[i]));
        tris.push_back(RayToBorder(c, angles[i + 1]));
    }
    return tris;
}

void Box(std::vector<glm::vec2>& t, glm::vec2 a, glm::vec2 b) {
    t.insert(t.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
}

}  // namespace

std::vector<FillVertex> ImageFill::Triangles(const UiQuad& q) {
    float amount = std::isfinite(q.fillAmount) ? std::clamp(q.fillAmount, 0.0f, 1.0f) : 0.0f;
    if (q.fill == FillMethod::None) amount = 1.0f;
    std::vector<glm::vec2> unit;
    if (amount <= 0.0f) return {};
    const int origin = std::clamp(q.fillOrigin, 0, 3);
    // Clockwise on screen is a negative angle in a y-up space.
    const float dir = q.fillClockwise ? -1.0f : 1.0f;
    switch (q.fill) {
        case FillMethod::None:
            Box(unit, {0, 0}, {1, 1});
            break;
        case FillMethod::Horizontal:
            if (origin % 2 == 0)
                Box(unit, {0, 0}, {amount, 1});
            else
                Box(unit, {1 - amount, 0}, {1, 1});
            break;
        case FillMethod::Vertical:
            if (origin % 2 == 0)
                Box(unit, {0, 0}, {1, amount});
            else
                Box(unit, {0, 1 - amount}, {1, 1});
            break;
        case FillMethod::Radial90: {
            // Corners BottomLeft, TopLeft, TopRight, BottomRight; clockwise starts on the edge
            // that a clockwise sweep leaves from.
            const glm::vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float inward[4] = {kPi / 4, -kPi / 4, -3 * kPi / 4, 3 * kPi / 4};
            float start = inward[origin] - dir * kPi / 4;
            unit = Sector(corner[origin], start, dir * amount * kPi / 2);
            break;
        }
        case FillMethod::Radial180: {
            const glm::vec2 mid[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float inward[4] = {kPi / 2, 0, -kPi / 2, kPi};
            float start = inward[origin] - dir * kPi / 2;
            unit = Sector(mid[origin], start, dir * amount * kPi);
            break;
        }
        case FillMethod::Radial360: {
            // The sweep starts at the origin edge's midpoint direction (Bottom, Left, Top, Right).
            const float toEdge[4] = {-kPi / 2, kPi, kPi / 2, 0};
            unit = Sector({0.5f, 0.5f}, toEdge[origin], dir * amount * 2 * kPi);
            break;
        }
    }
    std::vector<FillVertex> out;
    out.reserve(unit.size());
    for (glm::vec2 p : unit)
        out.push_back({{q.rect.x + p.x * q.rect.width, q.rect.y + p.y * q.rect.height}, p});
    return out;
}

}  // namespace engine::render
