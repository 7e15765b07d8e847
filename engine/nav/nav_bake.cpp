// The Recast pipeline, one tile: rasterise, filter, regions, contours,
// polygons, detail, then Detour's data.
#include "engine/nav/nav_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr std::uint32_t kFormatVersion = 1; // bump when the bake or its data changes

// FNV-1a over raw bytes: xor first, then multiply. The running state lives in `h`, so several
// calls in a row give the same result as one call over the joined bytes, and the order of the
// calls matters.
void fnv(std::uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

// Recast objects come from its own rcAlloc functions and must go back through the matching rcFree
// one, never through delete. These deleters let every early return in bakeNavMesh release what was
// built so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

} // namespace

std::uint64_t navInputHash(const NavGeometry& g, const NavBakeSettings& s) {
    std::uint64_t h = 14695981039346656037ull;
    fnv(h, &kFormatVersion, sizeof kFormatVersion);
    // The settings are hashed as raw memory. That works because the struct holds nothing but
    // floats and has no padding; a member that brings padding would feed in bytes with no fixed
    // value, and equal settings could then hash differently.
    fnv(h, &s, sizeof s);
    const std::uint64_t nv = g.vertices.size(), ni = g.indices.size();
    // The two counts go in before the arrays, so bytes cannot move from the end of the vertices to
    // the start of the indices and still give the same stream.
    fnv(h, &nv, sizeof nv);
    fnv(h, &ni, sizeof ni);
    if (nv) fnv(h, g.vertices.data(), nv * sizeof(glm::vec3));
    if (ni) fnv(h, g.indices.data(), ni * sizeof(int));
    return h;
}

// Each stage consumes the result of the one before, and the first failure ends the bake with its
// own message in `error`. `data` is emptied at the start and filled only after Detour succeeds, so
// a false return leaves it empty.
bool bakeNavMesh(const NavGeometry& g, const NavBakeSettings& s, std::vector<unsigned char>& data, std::string& error,
                 const std::function<void(float)>& progress) {
    auto report = [&](float f) {
        if (progress) progress(f);
    };
    data.clear();
    const int nv = static_cast<int>(g.vertices.size());
    // Integer division drops an incomplete last triple: 8 indices make 2 triangles.
    const int nt = static_cast<int>(g.indices.size() / 3);
    if (nt == 0) {
        error = "no static geometry to walk on";
        return false;
    }
    // Recast indexes the vertex array without checking. Passing this loop with at least one
    // triangle also proves there is at least one vertex, which the `g.vertices[0]` below relies
    // on.
    for (int i : g.indices)
        if (i < 0 || i >= nv) {
            error = "a triangle names a vertex that does not exist";
            return false;
        }
    const float* verts = &g.vertices[0].x;
    // False switches off Recast's own logging and timers, so the caller learns of failures through
    // `error` alone.
    rcContext ctx(false);
    rcConfig cfg{};
    // The lower bounds keep the divisions below away from zero and negative cell sizes.
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
    // Recast wants these in cells. Height and radius round up, so an agent never gets less room
    // than it needs; climb rounds down, so no step above the limit is let through. With the
    // defaults, 2.0 / 0.2 gives 10 cells of height, 0.9 / 0.2 = 4.5 gives 4 of climb, and 0.5 /
    // 0.3 = 1.67 gives 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give the side of a square and Recast takes an area, so the defaults 8 and 20
    // become 64 and 400 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    // Zero turns height sampling off. Otherwise the distance goes from cells to metres: 6 cells of
    // 0.3 m are 1.8 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Widened before multiplying, because the product of two large grid sides can overflow an int.
    // The limit is on the area, so a long narrow map may exceed 4096 cells on one side.
    if (static_cast<long long>(cfg.width) * cfg.height > 4096ll * 4096ll) {
        error = "the map is too large for one tile at this cell size (" + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells): raise cellSize";
        return false;
    }

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the heightfield";
        return false;
    }
    std::vector<unsigned char> areas(nt, 0);
    // Marks the triangles that face up and are no steeper than the slope limit; the winding
    // decides which way is up. The others keep area 0 but are still rasterised, so walls and steep
    // slopes stay in the field as obstacles.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, g.indices.data(), nt, areas.data());
    // Rasterising is the long part on big maps: in slices, with progress.
    constexpr int kSlice = 20000;
    // 50000 triangles go in as 20000, 20000 and 10000, reporting 0.16, 0.32 and 0.4. All slices
    // add to the same heightfield, so slicing changes only how often progress is reported.
    for (int first = 0; first < nt; first += kSlice) {
        const int count = std::min(kSlice, nt - first);
        if (!rcRasterizeTriangles(&ctx, verts, nv, g.indices.data() + 3 * first, areas.data() + first, count, *solid,
                                  cfg.walkableClimb)) {
            error = "rasterising the triangles failed";
            return false;
        }
        report(0.4f * (first + count) / nt);
    }
    // The order counts. The first filter makes low obstacles such as kerbs walkable again when
    // they are within climbing reach, so it must run before the ledge filter, whose verdicts it
    // could otherwise undo. The last one removes floor without enough headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "building the compact heightfield failed";
        return false;
    }
    // The later stages read only the compact form, so the big heightfield is released early to
    // lower the peak memory.
    solid.reset();
    // Erosion comes first: it pulls the walkable area back from walls by the agent's radius, so
    // later searches can treat the agent as a point. The regions are then grown from the distance
    // field, which must exist before rcBuildRegions.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "building the walkable regions failed";
        return false;
    }
    report(0.6f);
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "building the contours failed";
        return false;
    }
    std::unique_ptr<rcPolyMesh, PolyDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "building the polygons failed";
        return false;
    }
    report(0.75f);
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "building the detail mesh failed";
        return false;
    }
    report(0.9f);
    if (pmesh->npolys == 0) {
        error = "nothing is walkable for an agent of this size";
        return false;
    }
    // Detour stores vertex indices in 16 bits and would refuse this mesh too, but without telling
    // the caller what to change.
    if (pmesh->nverts >= 0xffff) {
        error = "the mesh has too many vertices for one tile: raise cellSize";
        return false;
    }
    // Recast's walkable mark becomes Detour area 0, and each polygon gets a flag bit because a
    // default dtQueryFilter, as NavMesh uses, passes over polygons whose flags are all zero.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = 1;
    }
    // `params` only borrows the arrays of `pmesh` and `dmesh`, so both must live until
    // dtCreateNavMeshData returns.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes the agent's size in metres, so these come from the settings and not from the
    // cell counts in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets nearest-polygon queries skip most of the tile.
    params.buildBvTree = true;
    unsigned char* out = nullptr;
    int outSize = 0;
    if (!dtCreateNavMeshData(&params, &out, &outSize)) {
        error = "Detour could not make the mesh data";
        return false;
    }
    // Detour allocated `out` with its own allocator, so the bytes are copied to the caller's
    // vector and the block goes back through dtFree.
    data.assign(out, out + outSize);
    dtFree(out);
    report(1.0f);
    return true;
}

} // namespace engine
