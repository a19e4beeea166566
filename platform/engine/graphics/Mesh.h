// Mesh: triangle geometry of a MeshFilter. The six primitives are built in code; other meshes are
// read from content/meshes/<name>.json:
//   {"vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...], "normals": [[x, y, z], ...]}
// Triangles wind so that cross(b - a, c - a) points out of the surface (the navigation bake and the
// window backend both rely on it). Meshes are shared and immutable once published.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The members keep the values the game's engine gives them.
enum class PrimitiveType : int { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> triangles;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

    void RecalculateBounds();
    int triangleCount() const { return int(triangles.size() / 3); }

    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", or a content mesh (cached; null and
    // logged when missing or malformed).
    static std::shared_ptr<const Mesh> Find(std::string_view name);
    static std::optional<PrimitiveType> PrimitiveByName(std::string_view name);
    static const char* PrimitiveName(PrimitiveType type);
    // Validates sizes and indices; logs and returns null on bad data.
    static std::shared_ptr<Mesh> FromJson(std::string name, const nlohmann::json& data);

    static constexpr size_t kMaxVertices = 262144;
    static constexpr size_t kMaxIndices = 3 * 524288;
};

}  // namespace engine
