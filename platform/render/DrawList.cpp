/*
 * Sorts one frame's items into what a camera has to draw. Build drops items by layer, broken
 * matrix and, where bounds are known, the view frustum. Opaque meshes are gathered into instanced
 * groups in opaque, while blended things go one by one into seeThrough, ordered for back-to-front
 * drawing. The entries of seeThrough hold indices into the frame's lists, so they are only
 * meaningful together with the frame they were built from.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Layers outside 0 to 31 count as hidden; shifting the mask by such a number would be undefined.
bool Visible(const CameraItem& cam, int layer) {
    return layer >= 0 && layer < 32 && ((cam.cullingMask >> layer) & 1u) != 0;
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// Centres the sphere on the points' bounding box, then takes the farthest point as radius. Points
// with NaN or infinity are skipped in both passes.
Sphere BoundsOfPoints(const std::vector<glm::vec3>& points) {
    if (points.empty()) return {};
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Still inverted, so no finite point was found.
    if (lo.x > hi.x) return {};
    Sphere s{(lo + hi) * 0.5f, 0};
    for (const glm::vec3& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            s.radius = std::max(s.radius, glm::length(p - s.centre));
    return s;
}

bool Curved(PrimitiveKind k) {
    return k == PrimitiveKind::Sphere || k == PrimitiveKind::Capsule || k == PrimitiveKind::Cylinder;
}

}  // namespace

// Builds the planes from the rows of the matrix, following the clip rule -w <= x, y, z <= w; the
// positive side is inside. glm stores columns, hence the index order in row.
Frustum Frustum::FromMatrix(const glm::mat4& m) {
    Frustum f;
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float l = glm::length(glm::vec3(planes[i]));
        // Normalised so that Sees can compare plane distances with a radius in world units. A
        // near-zero normal is left alone to avoid dividing by zero.
        f.mPlanes[i] = l > 1e-12f ? planes[i] / l : planes[i];
    }
    return f;
}

// Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass although
// it is outside, which costs a draw but loses nothing visible.
bool Frustum::Sees(const Sphere& s) const {
    for (const glm::vec4& p : mPlanes)
        if (glm::dot(glm::vec3(p), s.centre) + p.w < -s.radius) return false;
    return true;
}

// Higher numbers mean coarser shapes: a radius of 20 pixels gives 1, 3 pixels give 3, and 1 pixel
// gives 4.
int DrawList::DetailFor(float radiusPixels) {
    if (!(radiusPixels < 48.0f)) return 0;  // also NaN: full detail
    if (radiusPixels >= 12.0f) return 1;
    if (radiusPixels >= 5.0f) return 2;
    return radiusPixels >= 2.5f ? 3 : 4;
}

bool DrawList::OneSided(PrimitiveKind kind) {
    return kind != PrimitiveKind::Plane && kind != PrimitiveKind::Quad;
}

Sphere DrawList::LocalBounds(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Cube:
            return {{0, 0, 0}, 0.8661f};
        case PrimitiveKind::Sphere:
            return {{0, 0, 0}, 0.5f};
        case PrimitiveKind::Capsule:
            return {{0, 0, 0}, 1.0f};
        case PrimitiveKind::Cylinder:
            return {{0, 0, 0}, 1.1181f};
        case PrimitiveKind::Plane:
            return {{0, 0, 0}, 7.0711f};
        case PrimitiveKind::Quad:
            return {{0, 0, 0}, 0.7072f};
    }
    return {{0, 0, 0}, 1.0f};
}

Sphere DrawList::WorldBounds(const Sphere& local, const glm::mat4& world) {
    // Uses the largest axis scale, so an unevenly scaled shape still fits: scales 1, 3 and 2 turn
    // a radius of 0.5 into 1.5.
    float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                            glm::length(glm::vec3(world[2]))});
    return {glm::vec3(world * glm::vec4(local.centre, 1)), local.radius * scale};
}

MeshInstance DrawList::InstanceOf(const glm::mat4& world, glm::vec4 color) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(world)));
    return {world, n[0], n[1], n[2], color};
}

Sphere DrawList::BoundsOf(const MeshItem& m) {
    if (!m.mesh) return LocalBounds(m.primitive);
    auto it = mBounds.find(m.mesh.get());
    // The key is a raw address, which a new mesh may take over once the old one is freed.
    // Comparing the owner catches that and recomputes the bounds.
    if (it == mBounds.end() || it->second.owner.lock() != m.mesh) {
        // Entries of meshes nobody holds any more are dropped on the way.
        for (auto e = mBounds.begin(); e != mBounds.end();)
            e = e->second.owner.expired() ? mBounds.erase(e) : std::next(e);
        it = mBounds.insert_or_assign(m.mesh.get(), CachedBounds{m.mesh, BoundsOfPoints(m.mesh->positions)})
                 .first;
    }
    return it->second.bounds;
}

void DrawList::Build(const RenderFrame& f, const CameraItem& cam, const CameraProjection& proj) {
    opaque.clear();
    seeThrough.clear();
    mGroupIndex.clear();
    culled = 0;
    const glm::mat4 vp = proj.projectionMatrix() * proj.worldToCameraMatrix();
    const Frustum frustum = Frustum::FromMatrix(vp);
    const glm::vec3 eye = proj.position, forward = proj.forward();
    // Pixels covered by one world unit at depth 1. A height of 1080 and a 90 degree field of view
    // give 540, so a ball of radius 0.5 at depth 10 covers 27 pixels and gets detail 1.
    const float pixelsPerUnitAtOne =
        static_cast<float>(proj.pixelHeight()) * 0.5f / std::tan(glm::radians(proj.fieldOfView) * 0.5f);
    // By the radius of the curved surface (half the largest scale), not the bounds: a long
    // capsule needs no more segments than a ball of its thickness.
    auto detailOf = [&](const MeshItem& m, const Sphere& s) {
        if (m.mesh || !Curved(m.primitive)) return 0;
        float depth = glm::dot(s.centre - eye, forward);
        // A centre at or before the near plane gets full detail, which also avoids dividing by a
        // zero or negative depth.
        if (depth <= proj.nearClipPlane) return 0;
        const float radius = s.radius / LocalBounds(m.primitive).radius * 0.5f;
        return DetailFor(radius * pixelsPerUnitAtOne / depth);
    };
    auto seen = [&](const Sphere& s) {
        if (frustum.Sees(s)) return true;
        ++culled;
        return false;
    };
    auto later = [&](SeeThroughItem::Kind kind, size_t i, int order, glm::vec3 at, int detail = 0) {
        seeThrough.push_back({kind, i, order, glm::length(at - eye), detail});
    };

    for (size_t i = 0; i < f.meshes.size(); ++i) {
        const MeshItem& m = f.meshes[i];
        if (!Visible(cam, m.layer) || m.color.w <= 0.0f || !Finite(m.world)) continue;
        const Sphere s = WorldBounds(BoundsOf(m), m.world);
        if (!seen(s)) continue;
        const int detail = detailOf(m, s);
        // Blended meshes are kept apart from the groups because each needs its own place in the
        // distance order.
        if (m.color.w < 1.0f) {
            later(SeeThroughItem::Kind::Mesh, i, m.sortingOrder, glm::vec3(m.world[3]), detail);
            continue;
        }
        // A negative determinant flips the triangle winding, which matters only for shapes drawn
        // from one side. Content meshes are never marked.
        const bool mirrored = !m.mesh && OneSided(m.primitive) && glm::determinant(glm::mat3(m.world)) < 0.0f;
        // The lit flag uses the address's lowest bit, free through alignment. For primitives the
        // kind starts at bit 5 and detail takes bits 2 to 4: kind 2, detail 3, unmirrored and lit
        // gives 64 + 12 + 1 = 77.
        const uint64_t key =
            m.mesh ? (reinterpret_cast<uintptr_t>(m.mesh.get()) | (m.lit ? 1u : 0u))
                   : (static_cast<uint64_t>(m.primitive) << 5 | static_cast<uint64_t>(detail) << 2 |
                      (mirrored ? 2u : 0u) | (m.lit ? 1u : 0u));
        // The map stores positions in opaque, which hold only until the sort below; so grouping
        // must be finished first.
        auto [it, added] = mGroupIndex.try_emplace(key, opaque.size());
        if (added) opaque.push_back({m.mesh, m.primitive, detail, m.lit, mirrored, {}});
        opaque[it->second].instances.push_back(InstanceOf(m.world, m.color));
    }
    // Primitives first by kind and detail, then content meshes; unlit after lit.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshGroup& a, const MeshGroup& b) {
        if (a.lit != b.lit) return a.lit;
        if ((a.mesh != nullptr) != (b.mesh != nullptr)) return a.mesh == nullptr;
        if (a.mirrored != b.mirrored) return b.mirrored;
        if (a.primitive != b.primitive) return a.primitive < b.primitive;
        return a.detail < b.detail;
    });

    for (size_t i = 0; i < f.sprites.size(); ++i) {
        const SpriteItem& s = f.sprites[i];
        if (!Visible(cam, s.layer) || !Finite(s.world)) continue;
        // A sprite without a positive size skips the frustum test and is kept. Otherwise the
        // radius is half the diagonal: 3 by 4 gives 2.5.
        if (s.size.x > 0 && s.size.y > 0 &&
            !seen(WorldBounds({{0, 0, 0}, glm::length(s.size) * 0.5f}, s.world)))
            continue;
        later(SeeThroughItem::Kind::Sprite, i, s.sortingOrder, glm::vec3(s.world[3]));
    }
    for (size_t i = 0; i < f.texts.size(); ++i)
        if (Visible(cam, f.texts[i].layer) && Finite(f.texts[i].world))
            later(SeeThroughItem::Kind::Text, i, f.texts[i].sortingOrder, glm::vec3(f.texts[i].world[3]));
    for (size_t i = 0; i < f.trails.size(); ++i) {
        const TrailItem& t = f.trails[i];
        if (!Visible(cam, t.layer) || t.points.size() < 2) continue;
        Sphere s = BoundsOfPoints(t.points);
        // Trail points are already in world space; the wider end is added because the ribbon
        // extends beyond them.
        s.radius += std::max(t.startWidth, t.endWidth);
        if (!seen(s)) continue;
        later(SeeThroughItem::Kind::Trail, i, t.sortingOrder, t.points.back());
    }
    std::vector<glm::vec3> at;
    for (size_t i = 0; i < f.particles.size(); ++i) {
        const ParticleItem& p = f.particles[i];
        if (!Visible(cam, p.layer) || p.particles.empty()) continue;
        at.clear();
        float size = 0;
        for (const Billboard& b : p.particles) {
            at.push_back(b.position);
            size = std::max(size, b.size);
        }
        Sphere s = BoundsOfPoints(at);
        // Widened by the largest billboard, since the bounds cover only the centres. The whole
        // system then sorts as one entry by its centre.
        s.radius += size;
        if (!seen(s)) continue;
        later(SeeThroughItem::Kind::Particles, i, p.sortingOrder, s.centre);
    }
    for (size_t i = 0; i < f.canvases.size(); ++i) {
        const CanvasItem& c = f.canvases[i];
        // Canvases that are not in world space are left out of this list.
        if (c.worldSpace && Visible(cam, c.layer) && Finite(c.world))
            later(SeeThroughItem::Kind::Canvas, i, c.sortingOrder, glm::vec3(c.world[3]));
    }
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const SeeThroughItem& a, const SeeThroughItem& b) {
                         // Sorting order wins over distance; within one order the farthest comes
                         // first, so nearer things blend over it. Ties keep the order in which
                         // they were added above.
                         if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                         return a.distance > b.distance;
                     });
}

}  // namespace engine::render
