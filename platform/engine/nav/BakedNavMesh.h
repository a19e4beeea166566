// BakedNavMesh: a walkable surface baked at load time from triangle soup with Recast, queried with
// Detour. Areas follow the usual numbering: 0 walkable, 1 not walkable (blocks, never walked),
// 2 jump, up to 15; an area mask has bit N set for area N (-1 = every area).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::nav {

inline constexpr int kWalkableArea = 0;
inline constexpr int kNotWalkableArea = 1;
inline constexpr int kJumpArea = 2;
inline constexpr int kMaxArea = 15;
inline constexpr int kAllAreas = -1;

// One piece of scene geometry marked for navigation.
struct NavSourceMesh {
    std::vector<glm::vec3> vertices;  // world space
    std::vector<uint32_t> indices;    // three per triangle
    int area = kWalkableArea;
};

struct NavBakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    // Bounds the voxel grid; a larger scene is baked with coarser cells instead.
    int maxGridCells = 4'000'000;
};

struct NavMeshHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    int mask = 0;  // the area bit of the polygon hit
    bool hit = false;
};

class BakedNavMesh {
public:
    BakedNavMesh();
    ~BakedNavMesh();
    BakedNavMesh(const BakedNavMesh&) = delete;
    BakedNavMesh& operator=(const BakedNavMesh&) = delete;

    // Replaces the current mesh. On failure logs why, leaves an empty mesh and returns false.
    bool Bake(std::span<const NavSourceMesh> sources, const NavBakeSettings& settings = {});
    void Clear();
    bool IsBaked() const;
    int PolygonCount() const;

    // The nearest point of the mesh within maxDistance (straight-line) of source whose area is in
    // areaMask. Without one, returns false and hit.hit is false, hit.position stays at source and
    // hit.distance is infinite.
    bool SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const;

    // For agents: the shared query object and a filter for an area mask.
    dtNavMeshQuery* Query() const;
    static void MakeFilter(int areaMask, dtQueryFilter& filter);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace engine::nav
