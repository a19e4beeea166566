/*
 * Bakes marked triangles into a single-tile navigation mesh and answers nearest-point queries on
 * it. Bake gathers the sources into one triangle list, runs the Recast stages from voxels to
 * polygons, converts the result to Detour data, and fills Impl with a mesh and a query over it.
 * SamplePosition and the users of Query work on that pair until the next Bake or Clear frees it.
 * Area numbers are shifted by one during the Recast stages and shifted back before Detour sees
 * them.
 */
#include "platform/engine/nav/BakedNavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

namespace engine::nav {

namespace {

// Recast reserves area 0 for "not walkable", so our area N is stored as N + 1 while baking.
constexpr unsigned char ToRecastArea(int area) {
    return static_cast<unsigned char>(area + 1);
}

constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxVertsPerPoly = 6;

// Frees a Recast object on scope exit, so each early return in Bake releases what was built so
// far. p is null when the allocation failed, so Bake tests it before use.
template <typename T, void (*Free)(T*)>
struct RcHolder {
    T* p = nullptr;
    ~RcHolder() {
        if (p) Free(p);
    }
};

}  // namespace

struct BakedNavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;

    ~Impl() { Reset(); }
    void Reset() {
        // The query points into the mesh, so it goes first. Nulling both lets Reset run again from
        // Bake, Clear or the destructor.
        if (query) dtFreeNavMeshQuery(query);
        if (mesh) dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
};

BakedNavMesh::BakedNavMesh() : mImpl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
BakedNavMesh::~BakedNavMesh() = default;

void BakedNavMesh::Clear() {
    mImpl->Reset();
}
bool BakedNavMesh::IsBaked() const {
    return mImpl->query != nullptr;
}
int BakedNavMesh::PolygonCount() const {
    return mImpl->polygons;
}
// Null until a bake succeeds. Impl owns the object, and Bake or Clear frees it, so fetch it again
// for each use instead of storing it.
dtNavMeshQuery* BakedNavMesh::Query() const {
    return mImpl->query;
}

void BakedNavMesh::MakeFilter(int areaMask, dtQueryFilter& filter) {
    // Bake gives a polygon of area N the flag 1 << N, so the mask works directly as include flags:
    // 5 admits areas 0 and 2, and -1 becomes 0xffff, which admits all sixteen.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
}

bool BakedNavMesh::Bake(std::span<const NavSourceMesh> sources, const NavBakeSettings& s) {
    mImpl->Reset();

    // Gather one vertex and triangle list; bad indices and areas are skipped with a log line.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    glm::vec3 bmin(std::numeric_limits<float>::max());
    glm::vec3 bmax(-std::numeric_limits<float>::max());
    for (const NavSourceMesh& src : sources) {
        if (src.area < 0 || src.area > kMaxArea) {
            DT_LOG_ERROR("NavMesh: area {} out of range 0..{}; mesh skipped", src.area, kMaxArea);
            continue;
        }
        // Indices are local to their mesh. If 4 vertices are already gathered, index 0 of this
        // mesh becomes 4.
        const int base = static_cast<int>(verts.size() / 3);
        for (const glm::vec3& v : src.vertices) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                DT_LOG_ERROR("NavMesh: non-finite vertex; bake abandoned");
                return false;
            }
            verts.insert(verts.end(), {v.x, v.y, v.z});
            bmin = glm::min(bmin, v);
            bmax = glm::max(bmax, v);
        }
        if (src.indices.size() % 3 != 0) DT_LOG_WARNING("NavMesh: index count not a multiple of 3");
        // The bound drops an incomplete last triple: 7 indices yield 2 triangles.
        for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            const uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            if (a >= src.vertices.size() || b >= src.vertices.size() || c >= src.vertices.size()) {
                DT_LOG_WARNING("NavMesh: triangle index out of range; triangle skipped");
                continue;
            }
            tris.insert(tris.end(), {base + int(a), base + int(b), base + int(c)});
            // Blocking geometry stays in the list with the null area: it still fills voxels, and
            // so obstructs, instead of leaving a gap.
            areas.push_back(src.area == kNotWalkableArea ? RC_NULL_AREA : ToRecastArea(src.area));
        }
    }
    if (tris.empty()) {
        DT_LOG_ERROR("NavMesh: no triangles to bake");
        return false;
    }
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(areas.size());

    rcConfig cfg{};
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    // Pad the bounds so geometry at the edge keeps its border after erosion.
    bmin -= glm::vec3(s.agentRadius + cfg.cs, 0.0f, s.agentRadius + cfg.cs);
    bmax += glm::vec3(s.agentRadius + cfg.cs, 0.0f, s.agentRadius + cfg.cs);
    // Each round divides the cell count by about 2.25. A padded area of 600 by 600 at cell size
    // 0.15 has 16,000,000 cells, then about 7,110,000 at 0.225, then about 3,160,000 at 0.3375,
    // which fits the default limit. The product is taken in 64 bits because it can exceed int.
    for (;;) {
        rcCalcGridSize(&bmin.x, &bmax.x, cfg.cs, &cfg.width, &cfg.height);
        if (static_cast<int64_t>(cfg.width) * cfg.height <= s.maxGridCells) break;
        cfg.cs *= 1.5f;
        DT_LOG_WARNING("NavMesh: scene too large for the grid; cell size raised to {}", cfg.cs);
    }
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes become whole voxels, using the cell size the loop settled on. Height and radius round
    // up and climb rounds down, so rounding does not make the agent smaller or more able: radius
    // 0.5 at cell size 0.15 is 3.33 cells, so 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells, so the real area grows with the cell size: at 0.15, 64 cells cover 1.44
    // square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);

    rcContext ctx(false);
    RcHolder<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
    if (!solid.p ||
        !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        DT_LOG_ERROR("NavMesh: could not create the height field");
        return false;
    }
    // Triangles steeper than the limit get the null area but are still rasterised as obstacles, so
    // this must come before the next call.
    rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                               areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid.p,
                              cfg.walkableClimb)) {
        DT_LOG_ERROR("NavMesh: rasterising failed");
        return false;
    }
    // This filter can make spans walkable, such as a kerb within climbing height, and the two
    // after it take walkability away, so they must run last.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    RcHolder<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    // The chain stops at the first failure, and each stage needs the one before: regions grow from
    // the distance field, which must be measured after erosion. The 0 means no border, as there is
    // a single tile.
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        DT_LOG_ERROR("NavMesh: building regions failed");
        return false;
    }
    RcHolder<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        DT_LOG_ERROR("NavMesh: building contours failed");
        return false;
    }
    RcHolder<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        DT_LOG_ERROR("NavMesh: building polygons failed");
        return false;
    }
    RcHolder<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *dmesh.p)) {
        DT_LOG_ERROR("NavMesh: building the detail mesh failed");
        return false;
    }
    if (pmesh.p->npolys == 0) {
        DT_LOG_ERROR("NavMesh: nothing walkable in the scene");
        return false;
    }
    // Polygons store 16-bit vertex indices, and 0xffff marks an unused corner.
    if (pmesh.p->nverts >= 0xffff) {
        DT_LOG_ERROR("NavMesh: too many vertices ({}) for one tile", pmesh.p->nverts);
        return false;
    }
    // Voxel tops sit up to one cell above the surface they came from (exactly one for a floor on a
    // cell boundary); lowering by a cell puts such floors exactly on their geometry.
    pmesh.p->bmin[1] -= cfg.ch;
    pmesh.p->bmax[1] -= cfg.ch;
    // Polygon vertices are stored relative to bmin and moved with it; detail vertices hold world
    // heights and must be lowered one by one.
    for (int i = 0; i < dmesh.p->nverts; ++i) dmesh.p->verts[i * 3 + 1] -= cfg.ch;
    for (int i = 0; i < pmesh.p->npolys; ++i) {
        // Undoes the shift: a jump polygon stored as 3 becomes area 2 with flag 4, the bit
        // MakeFilter lets through.
        const int area = pmesh.p->areas[i] - 1;
        pmesh.p->areas[i] = static_cast<unsigned char>(area);
        pmesh.p->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Detour takes these three in world units, unlike the voxel counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        DT_LOG_ERROR("NavMesh: creating the Detour data failed");
        return false;
    }
    mImpl->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands data to the mesh once init succeeds. Until then it still belongs to
    // this function, hence the dtFree on failure.
    if (!mImpl->mesh || dtStatusFailed(mImpl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        mImpl->Reset();
        DT_LOG_ERROR("NavMesh: initialising the Detour mesh failed");
        return false;
    }
    mImpl->query = dtAllocNavMeshQuery();
    if (!mImpl->query || dtStatusFailed(mImpl->query->init(mImpl->mesh, kMaxQueryNodes))) {
        mImpl->Reset();
        DT_LOG_ERROR("NavMesh: initialising the query failed");
        return false;
    }
    mImpl->polygons = pmesh.p->npolys;
    return true;
}

bool BakedNavMesh::SamplePosition(glm::vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    hit.position = source;
    hit.distance = std::numeric_limits<float>::infinity();
    // The distance test is written as a negated >= so that NaN is refused as well.
    if (!mImpl->query || !(maxDistance >= 0.0f) || !std::isfinite(source.x) || !std::isfinite(source.y) ||
        !std::isfinite(source.z))
        return false;
    // Detour's nearest-polygon search favours polygons under the point, so take every polygon in
    // the box and keep the one whose closest point is truly nearest.
    dtQueryFilter filter;
    MakeFilter(areaMask, filter);
    // An infinite maxDistance is allowed; the cap keeps the search box finite.
    const float r = std::min(maxDistance, 1.0e5f);
    const float ext[3] = {r, r, r};
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    mImpl->query->queryPolygons(&source.x, ext, &filter, polys, &count, kMaxPolys);
    float best = std::numeric_limits<float>::infinity();
    dtPolyRef bestRef = 0;
    glm::vec3 bestPoint{0.0f};
    for (int i = 0; i < count; ++i) {
        glm::vec3 p;
        if (dtStatusFailed(mImpl->query->closestPointOnPoly(polys[i], &source.x, &p.x, nullptr))) continue;
        const float d = glm::distance(p, source);
        if (d < best) {
            best = d;
            bestRef = polys[i];
            bestPoint = p;
        }
    }
    // The box reaches past the sphere at its corners: with maxDistance 1, a point offset by (0.9,
    // 0.9, 0) is inside the box but 1.27 away. Reference 0 means no polygon was found.
    if (!bestRef || best > maxDistance) return false;
    hit.hit = true;
    hit.position = bestPoint;
    hit.distance = best;
    unsigned char area = 0;
    mImpl->mesh->getPolyArea(bestRef, &area);
    hit.mask = 1 << area;
    return true;
}

}  // namespace engine::nav
