// Primitives: triangle meshes of the engine's primitive shapes, and the checked preparation of a
// content mesh into a flat list of lit triangles for the GPU.
#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace engine::render {

struct LitVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

class Primitives {
public:
    // Unindexed triangles (three vertices each) with outward normals.
    static std::vector<LitVertex> Build(PrimitiveKind kind);
    // Drops triangles with an index out of range or a non-finite position, fills missing or
    // mismatched normals from the face; at most kMaxTriangles triangles are kept (logged).
    static std::vector<LitVertex> Prepare(const MeshData& mesh);

    static constexpr size_t kMaxTriangles = 1u << 20;
};

}  // namespace engine::render
