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

struct IndexedMesh {
    std::vector<LitVertex> vertices;
    std::vector<uint32_t> indices;
};

class Primitives {
public:
    // Unindexed triangles (three vertices each) with outward normals, counter-clockwise seen from
    // outside. Curved shapes have kDetailLevels levels of detail: 0 full, 1 half, 2 coarse, 3 tiny,
    // 4 least.
    static std::vector<LitVertex> Build(PrimitiveKind kind, int detail = 0);
    // The same triangles with each distinct vertex once, so the GPU shades it once.
    static IndexedMesh Index(const std::vector<LitVertex>& triangles);
    // Drops triangles with an index out of range or a non-finite position, fills missing or
    // mismatched normals from the face; at most kMaxTriangles triangles are kept (logged).
    static std::vector<LitVertex> Prepare(const MeshData& mesh);

    static constexpr size_t kMaxTriangles = 1u << 20;
    static constexpr int kDetailLevels = 5;
};

}  // namespace engine::render
