/*
 * Shapes UI triangle lists on the CPU: fits rectangles to an aspect, rotates vertices about a
 * centre and cuts triangles at an axis-aligned rectangle. Rotation comes before clipping, so the
 * clip rectangle itself stays upright. Triangles wholly inside or plainly outside are settled
 * early, and the rest pass through four half-plane cuts in turn.
 */
#include "platform/render/UiGeometry.h"

#include <cmath>

namespace engine::render {

namespace {

UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
    return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t), glm::mix(a.color, b.color, t)};
}

// Keeps the part of the polygon where sign * (p[axis] - edge) >= 0.
void ClipEdge(std::vector<UiVertex>& poly, std::vector<UiVertex>& scratch, int axis, float edge, float sign) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const UiVertex& a = poly[i];
        const UiVertex& b = poly[(i + 1) % n];
        // Multiplying by sign lets one test serve both the low and the high edge. From x = 4 to x
        // = 14 with edge 10 and sign 1, da is -6 and db is 4, so t = 0.6 and the new vertex lies
        // at 10. The signs differ there, so the divisor is never zero.
        const float da = sign * (a.position[axis] - edge), db = sign * (b.position[axis] - edge);
        if (da >= 0) scratch.push_back(a);
        if ((da >= 0) != (db >= 0)) scratch.push_back(Lerp(a, b, da / (da - db)));
    }
    poly.swap(scratch);
}

}  // namespace

Rect UiGeometry::FitAspect(const Rect& r, float aspect) {
    if (!(aspect > 0) || !std::isfinite(aspect) || !(r.width > 0) || !(r.height > 0)) return r;
    // Full width is tried first: aspect 1 in a 200 x 100 rect gives height 200, too tall, so it
    // becomes 100 x 100 with 50 free on either side.
    float w = r.width, h = r.width / aspect;
    if (h > r.height) {
        h = r.height;
        w = r.height * aspect;
    }
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

void UiGeometry::Place(std::vector<UiVertex>& tris, const UiPlacement& place, glm::vec2 centre) {
    if (place.rotation != 0 && std::isfinite(place.rotation)) {
        const float c = std::cos(place.rotation), s = std::sin(place.rotation);
        for (UiVertex& v : tris) {
            glm::vec2 d = v.position - centre;
            v.position = centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
        }
    }
    if (!place.clipped) return;
    const Rect& r = place.clip;
    const float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
    std::vector<UiVertex> out, poly, scratch;
    out.reserve(tris.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const UiVertex* t = &tris[i];
        bool inside = true, outside = false;
        for (int k = 0; k < 3; ++k) {
            const glm::vec2 p = t[k].position;
            inside = inside && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
        }
        // Rejects a triangle when all its corners lie beyond the same side. One that misses the
        // rectangle past a corner can get through, and the cuts then leave it no area to draw.
        for (int axis = 0; axis < 2 && !outside; ++axis) {
            const float lo = axis ? y0 : x0, hi = axis ? y1 : x1;
            outside = (t[0].position[axis] < lo && t[1].position[axis] < lo && t[2].position[axis] < lo) ||
                      (t[0].position[axis] > hi && t[1].position[axis] > hi && t[2].position[axis] > hi);
        }
        if (inside) {
            out.insert(out.end(), t, t + 3);
            continue;
        }
        if (outside || !(r.width > 0) || !(r.height > 0)) continue;
        poly.assign(t, t + 3);
        ClipEdge(poly, scratch, 0, x0, 1);
        ClipEdge(poly, scratch, 0, x1, -1);
        ClipEdge(poly, scratch, 1, y0, 1);
        ClipEdge(poly, scratch, 1, y1, -1);
        // The cut polygon is convex, so a fan from its first vertex covers it; fewer than three
        // vertices emit nothing.
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            out.push_back(poly[0]);
            out.push_back(poly[k]);
            out.push_back(poly[k + 1]);
        }
    }
    tris.swap(out);
}

}  // namespace engine::render
