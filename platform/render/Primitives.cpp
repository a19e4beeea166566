/*
 * Generates primitive shapes as triangles, merges equal vertices into an index list and flattens
 * content meshes for drawing. Build picks a shape; flat ones go through Quad, round ones through a
 * profile that Lathe turns about Y, and both end in Tri, which settles the winding from the
 * normals. Index and Prepare work apart from that path, and nothing is kept between calls.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Counter-clockwise seen from where the normals point, so the back faces can be culled.
void Tri(std::vector<LitVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb,
         glm::vec3 nc) {
    // The cross product points to the side from which a, b, c run counter-clockwise. When it
    // opposes the summed normals, b and c change places together with their normals, so callers
    // may pass corners in either order.
    const float facing = glm::dot(glm::cross(b - a, c - a), na + nb + nc);
    if (facing == 0.0f) return;  // degenerate
    out.push_back({a, na});
    out.push_back(facing > 0 ? LitVertex{b, nb} : LitVertex{c, nc});
    out.push_back(facing > 0 ? LitVertex{c, nc} : LitVertex{b, nb});
}

void Quad(std::vector<LitVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    Tri(out, a, b, c, n, n, n);
    Tri(out, a, c, d, n, n, n);
}

// u cross v points along the positive axis, so the three negative faces arrive clockwise and rely
// on Tri to turn them. Six faces of two triangles give 36 vertices.
void Cube(std::vector<LitVertex>& out) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        for (float s : {1.0f, -1.0f}) {
            glm::vec3 n = axes[i] * s;
            glm::vec3 u = axes[(i + 1) % 3] * 0.5f, v = axes[(i + 2) % 3] * 0.5f;
            glm::vec3 c = n * 0.5f;
            Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
}

// A surface of revolution around Y from a profile of (radius, y) points with their normals.
void Lathe(std::vector<LitVertex>& out, const std::vector<glm::vec2>& profile,
           const std::vector<glm::vec2>& normals, int segments) {
    for (size_t p = 0; p + 1 < profile.size(); ++p) {
        for (int s = 0; s < segments; ++s) {
            // Segment s + 1 starts from the same expression that ends segment s, so shared
            // vertices come out bit for bit equal and Index can merge them.
            float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
            auto at = [&](size_t i, float a) {
                return glm::vec3(profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a));
            };
            auto nat = [&](size_t i, float a) {
                return glm::normalize(
                    glm::vec3(normals[i].x * std::cos(a), normals[i].y, normals[i].x * std::sin(a)));
            };
            glm::vec3 p00 = at(p, a0), p01 = at(p, a1), p10 = at(p + 1, a0), p11 = at(p + 1, a1);
            glm::vec3 n00 = nat(p, a0), n01 = nat(p, a1), n10 = nat(p + 1, a0), n11 = nat(p + 1, a1);
            // At a pole two of the four corners coincide and one triangle has no area. The cosine
            // leaves a radius near 1e-8 there instead of 0, so Tri's exact zero test might miss
            // it; the threshold does not.
            if (profile[p].x > 1e-6f) Tri(out, p00, p10, p01, n00, n10, n01);
            if (profile[p + 1].x > 1e-6f) Tri(out, p01, p10, p11, n01, n10, n11);
        }
    }
}

// A capsule of the given half-length of its straight part (0 gives a sphere).
void Capsule(std::vector<LitVertex>& out, float radius, float halfStraight, int rings, int segments) {
    std::vector<glm::vec2> profile, normals;
    for (int i = 0; i <= rings; ++i) {  // bottom cap, south pole up to the equator
        float a = -kPi / 2 + (kPi / 2) * i / rings;
        profile.push_back({radius * std::cos(a), -halfStraight + radius * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    // The bottom cap already ends on the equator. A sphere skips that point here to avoid a band
    // of no height; a capsule repeats it higher up, and the band between the two is its straight
    // side. With rings = 1 a sphere has 3 profile points, a capsule 4.
    for (int i = halfStraight > 0 ? 0 : 1; i <= rings; ++i) {  // top cap, equator to the north pole
        float a = (kPi / 2) * i / rings;
        profile.push_back({radius * std::cos(a), halfStraight + radius * std::sin(a)});
        normals.push_back({std::cos(a), std::sin(a)});
    }
    Lathe(out, profile, normals, segments);
}

// Wall and discs are separate lathes because a rim point needs a sideways normal for one and an
// upright normal for the other. 24 segments give 48 wall triangles and 24 per disc.
void Cylinder(std::vector<LitVertex>& out, int segments) {
    Lathe(out, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, segments);
    Lathe(out, {{0.0f, 1.0f}, {0.5f, 1.0f}}, {{0, 1}, {0, 1}}, segments);
    Lathe(out, {{0.5f, -1.0f}, {0.0f, -1.0f}}, {{0, -1}, {0, -1}}, segments);
}

// Rings per half sphere and segments around, by detail level (0 full ... 4 least).
constexpr int kRings[Primitives::kDetailLevels] = {12, 5, 3, 2, 1};
// Levels 3 and 4 share 6 segments, so a cylinder, which has no rings, is identical at both.
constexpr int kSegments[Primitives::kDetailLevels] = {24, 12, 8, 6, 6};

}  // namespace

std::vector<LitVertex> Primitives::Build(PrimitiveKind kind, int detail) {
    std::vector<LitVertex> out;
    detail = std::clamp(detail, 0, kDetailLevels - 1);
    const int rings = kRings[detail], segments = kSegments[detail];
    switch (kind) {
        case PrimitiveKind::Cube:
            Cube(out);
            break;
        case PrimitiveKind::Sphere:
            Capsule(out, 0.5f, 0.0f, rings, segments);
            break;
        case PrimitiveKind::Capsule:
            Capsule(out, 0.5f, 0.5f, rings, segments);
            break;
        case PrimitiveKind::Cylinder:
            Cylinder(out, segments);
            break;
        case PrimitiveKind::Plane:
            Quad(out, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
            break;
        case PrimitiveKind::Quad:
            Quad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
    }
    return out;
}

IndexedMesh Primitives::Index(const std::vector<LitVertex>& triangles) {
    struct Key {
        LitVertex v;
        // Equality is by bits, to agree with the hash: 0.0 and -0.0 are different vertices, and a
        // NaN matches the same NaN.
        bool operator==(const Key& o) const { return std::memcmp(&v, &o.v, sizeof v) == 0; }
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            uint32_t w[6];
            std::memcpy(w, &k.v, sizeof w);
            size_t h = 1469598103934665603ull;
            for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
            return h;
        }
    };
    IndexedMesh out;
    std::unordered_map<Key, uint32_t, Hash> seen;
    out.indices.reserve(triangles.size());
    for (const LitVertex& v : triangles) {
        // The index offered is the next free slot; a repeated vertex gets its earlier one instead.
        // A cube's 36 vertices shrink to 24, four per face, since faces meeting at a corner differ
        // in normal.
        auto [it, added] = seen.try_emplace(Key{v}, static_cast<uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        out.indices.push_back(it->second);
    }
    return out;
}

std::vector<LitVertex> Primitives::Prepare(const MeshData& mesh) {
    std::vector<LitVertex> out;
    const size_t n = mesh.positions.size();
    const bool hasNormals = mesh.normals.size() == n;
    size_t dropped = 0;
    size_t triangles = mesh.indices.size() / 3;
    if (triangles > kMaxTriangles) {
        DT_LOG_WARNING("render: mesh of {} triangles cut to {}", triangles, kMaxTriangles);
        triangles = kMaxTriangles;
    }
    out.reserve(triangles * 3);
    for (size_t t = 0; t < triangles; ++t) {
        uint32_t i[3] = {mesh.indices[t * 3], mesh.indices[t * 3 + 1], mesh.indices[t * 3 + 2]};
        if (i[0] >= n || i[1] >= n || i[2] >= n) {
            ++dropped;
            continue;
        }
        glm::vec3 p[3] = {mesh.positions[i[0]], mesh.positions[i[1]], mesh.positions[i[2]]};
        bool finite = true;
        for (auto& v : p) finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        if (!finite) {
            ++dropped;
            continue;
        }
        glm::vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
        float len = glm::length(face);
        // A triangle without area is kept and gets straight up as its normal, since dividing by a
        // zero length would give NaN.
        face = len > 1e-12f ? face / len : glm::vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            glm::vec3 nn = hasNormals ? mesh.normals[i[k]] : face;
            float l = glm::length(nn);
            // A NaN, infinite or zero normal gives way to the face normal. The mesh's own winding
            // is kept, as Tri is not used here.
            out.push_back({p[k], (std::isfinite(l) && l > 1e-12f) ? nn / l : face});
        }
    }
    // Leftover indices form no triangle: 7 indices make 2 triangles and 1 stray.
    if (dropped > 0 || mesh.indices.size() % 3 != 0)
        DT_LOG_WARNING("render: mesh had {} bad triangles and {} stray indices, skipped", dropped,
                       mesh.indices.size() % 3);
    return out;
}

}  // namespace engine::render
