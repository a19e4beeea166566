/*
 * Builds the six primitive shapes in code and loads other meshes from JSON, handing both out as
 * shared const objects. The shape functions feed vertices with normals to a Builder, which orders
 * triangle corners by those normals; Publish then adds the name and bounds. Find tries the
 * primitive names first, then its cache, then the content folder, whose parsed text FromJson
 * checks. Loaded triangles keep the corner order of their file, since they don't pass through
 * Builder.
 */
#include "platform/engine/graphics/Mesh.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/io/Files.h"
#include "platform/engine/io/Paths.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
    Mesh mesh;
    // Appends to both arrays together, so one index means the same vertex in each; Triangle relies
    // on that when it sums the corner normals.
    uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
        mesh.vertices.push_back(p);
        mesh.normals.push_back(n);
        return uint32_t(mesh.vertices.size() - 1);
    }
    // Winds the triangle so its face normal agrees with the vertex normals.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh.vertices;
        const glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        const glm::vec3 want = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        if (glm::dot(face, face) <= 0.0f) return;  // degenerate (a pole of a sphere)
        // Swapping two corners reverses the face normal. In QuadMesh the first three corners give
        // (0, 0, 1) while their normals sum to (0, 0, -3); the dot product is -3, so b and c
        // change places.
        if (glm::dot(face, want) < 0.0f) std::swap(b, c);
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }
    // Splits along the a-c diagonal, so the corners must follow the outline, in either direction.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Faces don't share vertices, because a corner needs a different normal on each of the three faces
// it touches: 6 faces of 4 give 24 vertices and 12 triangles.
Mesh Cube() {
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
            uint32_t i[4];
            const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) i[k] = b.Vertex(0.5f * (n + su[k] * u + sw[k] * w), n);
            b.Quad(i[0], i[1], i[2], i[3]);
        }
    }
    return b.mesh;
}

// A grid over x and z facing +y, size units wide, cells per side.
Mesh Grid(float size, int cells) {
    Builder b;
    // The extra point per side closes the last cell: the plane's 10 cells need 11 x 11 = 121
    // vertices. cells must be above zero, as it is the divisor below.
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Vertex({(float(x) / cells - 0.5f) * size, 0.0f, (float(z) / cells - 0.5f) * size}, {0, 1, 0});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Vertices were added row by row along x, so one step in z is cells + 1 indices. With
            // 10 cells, the first cell uses 0, 11, 12 and 1.
            const uint32_t i = uint32_t(z * (cells + 1) + x);
            b.Quad(i, i + uint32_t(cells + 1), i + uint32_t(cells + 2), i + 1);
        }
    return b.mesh;
}

Mesh QuadMesh() {
    Builder b;
    const glm::vec3 n{0, 0, -1};
    const uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n), c = b.Vertex({0.5f, -0.5f, 0}, n),
                   d = b.Vertex({0.5f, 0.5f, 0}, n), e = b.Vertex({-0.5f, 0.5f, 0}, n);
    b.Quad(a, c, d, e);
    return b.mesh;
}

// A body of revolution about y: rings of (radius, y) from bottom to top with their normals' y part.
Mesh Revolve(const std::vector<std::array<float, 3>>& rings, bool capBottom, bool capTop, int segments = 24) {
    Builder b;
    std::vector<uint32_t> prev;
    for (const auto& ring : rings) {
        std::vector<uint32_t> cur;
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * kPi * float(s) / float(segments);
            const glm::vec3 dir{std::cos(a), 0.0f, std::sin(a)};
            // The horizontal part is what the y part leaves of a unit length: a y of 0.6 leaves
            // 0.8. The max keeps a y rounded just past 1 from giving the root of a negative
            // number.
            const glm::vec3 n = glm::normalize(dir * std::sqrt(std::max(0.0f, 1.0f - ring[2] * ring[2])) +
                                               glm::vec3(0, ring[2], 0));
            cur.push_back(b.Vertex(dir * ring[0] + glm::vec3(0, ring[1], 0), n));
        }
        if (!prev.empty())
            for (int s = 0; s < segments; ++s) {
                // Joins the last segment back to vertex 0 (23 to 0 with 24 segments), so the ring
                // closes without a doubled seam.
                const int t = (s + 1) % segments;
                b.Quad(prev[s], prev[t], cur[t], cur[s]);
            }
        prev = std::move(cur);
    }
    // A cap gets its own rim vertices instead of reusing the ring's, because its normals point
    // along y while the side's point outward. It needs at least one ring.
    auto cap = [&](const std::array<float, 3>& ring, float ny) {
        const glm::vec3 n{0, ny, 0};
        const uint32_t centre = b.Vertex({0, ring[1], 0}, n);
        std::vector<uint32_t> edge;
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * kPi * float(s) / float(segments);
            edge.push_back(b.Vertex({std::cos(a) * ring[0], ring[1], std::sin(a) * ring[0]}, n));
        }
        for (int s = 0; s < segments; ++s) b.Triangle(centre, edge[s], edge[(s + 1) % segments]);
    };
    if (capBottom) cap(rings.front(), -1.0f);
    if (capTop) cap(rings.back(), 1.0f);
    return b.mesh;
}

// Steps from -90 to 90 degrees in 17 rings; ring 8 is the equator, with radius 0.5 and y 0. The
// normal's y part is sin(a), the height divided by the radius.
Mesh Sphere() {
    std::vector<std::array<float, 3>> rings;
    const int n = 16;
    for (int i = 0; i <= n; ++i) {
        const float a = -kPi / 2 + kPi * float(i) / float(n);
        rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), std::sin(a)});
    }
    return Revolve(rings, false, false);
}

Mesh Capsule() {
    std::vector<std::array<float, 3>> rings;
    const int n = 8;
    for (int i = 0; i <= n; ++i) {  // lower hemisphere
        const float a = -kPi / 2 + kPi / 2 * float(i) / float(n);
        rings.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a), std::sin(a)});
    }
    // Both hemispheres include their equator ring, at y -0.5 and 0.5. Revolve joins these two like
    // any neighbours, and that band is the capsule's straight side.
    for (int i = 0; i <= n; ++i) {  // upper hemisphere
        const float a = kPi / 2 * float(i) / float(n);
        rings.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), std::sin(a)});
    }
    return Revolve(rings, false, false);
}

Mesh Cylinder() {
    return Revolve({{0.5f, -1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}}, true, true);
}

std::shared_ptr<const Mesh> Publish(Mesh m, const char* name) {
    m.name = name;
    m.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

bool ReadVec3(const nlohmann::json& j, glm::vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // A valid JSON number can still become infinite as a float, e.g. 1e39. On failure out may
        // be partly written, so callers must discard it.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// The name becomes a file name under the meshes folder, so path separators are refused, as are a
// leading dot and double dots: "a.b" passes, "a..b" doesn't.
bool ValidMeshName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string_view::npos;
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices.front();
    for (const glm::vec3& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // All six are built on the first call and kept. Their order must follow the PrimitiveType
    // values, as must the names in PrimitiveName.
    static const std::shared_ptr<const Mesh> meshes[6] = {
        Publish(Sphere(), "Sphere"), Publish(Capsule(), "Capsule"),     Publish(Cylinder(), "Cylinder"),
        Publish(Cube(), "Cube"),     Publish(Grid(10.0f, 10), "Plane"), Publish(QuadMesh(), "Quad")};
    const int i = int(type);
    return i >= 0 && i < 6 ? meshes[i] : nullptr;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
    static const char* names[6] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    const int i = int(type);
    return i >= 0 && i < 6 ? names[i] : "";
}

std::optional<PrimitiveType> Mesh::PrimitiveByName(std::string_view name) {
    for (int i = 0; i < 6; ++i)
        if (name == PrimitiveName(PrimitiveType(i))) return PrimitiveType(i);
    return std::nullopt;
}

std::shared_ptr<const Mesh> Mesh::Find(std::string_view name) {
    if (auto p = PrimitiveByName(name)) return Primitive(*p);
    // The map is never destroyed, so it outlives static destruction; std::less<> lets it be
    // searched by string_view without building a string.
    static auto* cache = new std::map<std::string, std::shared_ptr<const Mesh>, std::less<>>();
    if (auto it = cache->find(name); it != cache->end()) return it->second;
    std::shared_ptr<const Mesh> found;
    if (!ValidMeshName(name)) {
        DT_LOG_ERROR("Mesh: invalid mesh name '{}'", name);
    } else {
        const std::string path = Paths::ContentDir() + "/meshes/" + std::string(name) + ".json";
        auto text = Files::ReadAllText(path, 16u * 1024u * 1024u);
        if (!text) {
            DT_LOG_ERROR("Mesh: no mesh '{}' in the content", name);
        } else {
            auto data = nlohmann::json::parse(*text, nullptr, false);
            if (data.is_discarded())
                DT_LOG_ERROR("Mesh: '{}' is not valid JSON", path);
            else
                found = FromJson(std::string(name), data);
        }
    }
    // A name that failed stays null even if its file appears later. Once 4096 names are held, a
    // new one is loaded again at each call.
    if (cache->size() < 4096) cache->emplace(std::string(name), found);  // misses are remembered too
    return found;
}

std::shared_ptr<Mesh> Mesh::FromJson(std::string name, const nlohmann::json& data) {
    auto fail = [&](const char* why) {
        DT_LOG_ERROR("Mesh '{}': {}", name, why);
        return std::shared_ptr<Mesh>();
    };
    if (!data.is_object()) return fail("expected an object");
    auto v = data.find("vertices");
    auto t = data.find("triangles");
    if (v == data.end() || !v->is_array() || t == data.end() || !t->is_array())
        return fail("needs \"vertices\" and \"triangles\" arrays");
    if (v->size() > kMaxVertices || t->size() > kMaxIndices) return fail("too large");
    if (t->size() % 3 != 0) return fail("triangle indices are not a multiple of three");
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    m->vertices.resize(v->size());
    for (size_t i = 0; i < v->size(); ++i)
        if (!ReadVec3((*v)[i], m->vertices[i])) return fail("a vertex is not three finite numbers");
    m->triangles.reserve(t->size());
    for (const auto& idx : *t) {
        // The range test runs in 64 bits before narrowing, or 4294967296 would turn into index 0.
        // Negative numbers and fractions already fail the type test.
        if (!idx.is_number_unsigned() || idx.get<uint64_t>() >= m->vertices.size())
            return fail("a triangle index is out of range");
        m->triangles.push_back(idx.get<uint32_t>());
    }
    // Normals are optional: without them the array stays empty, so readers can't assume one per
    // vertex.
    if (auto n = data.find("normals"); n != data.end()) {
        if (!n->is_array() || n->size() != m->vertices.size())
            return fail("normals do not match the vertices");
        m->normals.resize(n->size());
        for (size_t i = 0; i < n->size(); ++i)
            if (!ReadVec3((*n)[i], m->normals[i])) return fail("a normal is not three finite numbers");
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace engine
