// DrawList: what one camera draws of a frame, worked out without GL. Items outside the camera's
// frustum or layers are left out; opaque meshes are grouped by mesh, detail and lighting into
// instance lists (one draw call each, groups in a fixed order so state changes stay few); curved
// primitives get a detail level by their size on screen; see-through items are ordered by sorting
// order, then far to near.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Primitives.h"
#include "platform/render/RenderFrame.h"

namespace engine::render {

struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0;
};

class Frustum {
public:
    // The six planes of a clip-space matrix (OpenGL depth -1..1).
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    bool Sees(const Sphere& s) const;

private:
    glm::vec4 mPlanes[6];
};

// One instance as the GPU reads it: the world matrix, the normal matrix's columns, the colour.
struct MeshInstance {
    glm::mat4 world;
    glm::vec3 normal0, normal1, normal2;
    glm::vec4 color;
};

struct MeshGroup {
    std::shared_ptr<const MeshData> mesh;  // null: the primitive
    PrimitiveKind primitive = PrimitiveKind::Cube;
    int detail = 0;
    bool lit = true;
    bool mirrored = false;  // primitives turned inside out by their matrix: clockwise front faces
    std::vector<MeshInstance> instances;
};

struct SeeThroughItem {
    enum class Kind { Mesh, Sprite, Text, Trail, Particles, Canvas } kind;
    size_t index;  // into the frame's list of that kind
    int sortingOrder;
    float distance;
    int detail;  // meshes only
};

class DrawList {
public:
    // cam's projection must carry the viewport's pixel size.
    void Build(const RenderFrame& frame, const CameraItem& cam, const CameraProjection& projection);

    std::vector<MeshGroup> opaque;
    std::vector<SeeThroughItem> seeThrough;  // in drawing order
    size_t culled = 0;                       // items left out by the frustum

    // Detail levels of the curved primitives: 0 full, 1 half, 2 coarse, 3 tiny, 4 least.
    static constexpr int kDetailLevels = Primitives::kDetailLevels;
    static int DetailFor(float radiusPixels);  // by the surface's radius on screen
    static Sphere LocalBounds(PrimitiveKind kind);
    static Sphere WorldBounds(const Sphere& local, const glm::mat4& world);
    static MeshInstance InstanceOf(const glm::mat4& world, glm::vec4 color);
    // Closed primitives draw their front faces only; planes, quads and content meshes both sides.
    static bool OneSided(PrimitiveKind kind);

private:
    Sphere BoundsOf(const MeshItem& m);
    struct CachedBounds {
        std::weak_ptr<const MeshData> owner;
        Sphere bounds;
    };
    std::unordered_map<const MeshData*, CachedBounds> mBounds;
    std::unordered_map<uint64_t, size_t> mGroupIndex;
};

}  // namespace engine::render
