/*
 * Holds one Detour navigation mesh and the query object that searches it. load() builds both from
 * baked data, and samplePosition() and pathLength() answer from them after converting world points
 * with toMesh(). A null query_ means nothing is loaded, and both then report failure.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

#include <glm/geometric.hpp>

namespace engine {

namespace {
constexpr int kMaxPath = 256;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() { unload(); }

// The query refers to the mesh, so it is freed first. Nulling both pointers makes a repeated call
// harmless, as when load() fails and the destructor runs later.
void NavMesh::unload() {
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
}

// The old mesh is dropped before the new data is looked at, so a failed load leaves nothing
// loaded.
bool NavMesh::load(const std::vector<unsigned char>& data, std::string& error) {
    unload();
    if (data.empty()) {
        error = "no navigation mesh data";
        return false;
    }
    // Detour frees the data with the mesh, so it gets its own copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory for the navigation mesh";
        return false;
    }
    std::memcpy(copy, data.data(), data.size());
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        if (!mesh_) dtFree(copy);
        unload();
        error = "the navigation mesh data is not valid";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        unload();
        error = "could not make a navigation mesh query";
        return false;
    }
    return true;
}

bool NavMesh::samplePosition(glm::vec3 worldPoint, float maxDistance, glm::vec3& onMesh) const {
    if (!query_) return false;
    const glm::vec3 point = toMesh(worldPoint);
    // These are half sizes of a search box, twice as tall as it is wide to tolerate height
    // differences.
    const float extents[3] = {maxDistance, 2 * maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, so the reference is tested too.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, extents, filter_.get(), &ref, nearest)) || !ref) return false;
    const glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    const glm::vec3 d = p - point;
    // The box's corners lie beyond maxDistance. With a limit of 2, an offset of (1.5, 1.5) fits
    // the box but 4.5 > 4 rejects it; height is not counted.
    if (d.x * d.x + d.z * d.z > maxDistance * maxDistance) return false;
    onMesh = toWorld(p);
    return true;
}

// Returns -1 when there is no route. Length runs between the snapped points, not the given ones,
// and is measured in mesh space.
float NavMesh::pathLength(glm::vec3 worldFrom, glm::vec3 worldTo) const {
    if (!query_) return -1;
    const glm::vec3 from = toMesh(worldFrom), to = toMesh(worldTo);
    const float extents[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(&from.x, extents, filter_.get(), &a, pa);
    query_->findNearestPoly(&to.x, extents, filter_.get(), &b, pb);
    if (!a || !b) return -1;
    dtPolyRef path[kMaxPath];
    int n = 0;
    if (dtStatusFailed(query_->findPath(a, b, pa, pb, filter_.get(), path, &n, kMaxPath)) || n == 0) return -1;
    float straight[kMaxPath * 3];
    int ns = 0;
    query_->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns, kMaxPath);
    if (ns == 0) return -1;
    // A partial path (the goal is not reachable) ends short of it.
    const glm::vec3 end(straight[3 * (ns - 1)], straight[3 * (ns - 1) + 1], straight[3 * (ns - 1) + 2]);
    // Detour also reports success for a path that stops early, whether blocked or cut at kMaxPath
    // polygons; its last polygon is then not the goal's.
    if (glm::vec3(pb[0], pb[1], pb[2]) != end && path[n - 1] != b) return -1;
    float length = 0;
    // The corners include both ends, so (0,0,0), (3,0,4), (3,0,10) add 5 + 6 = 11.
    for (int i = 1; i < ns; ++i) {
        const glm::vec3 p0(straight[3 * i - 3], straight[3 * i - 2], straight[3 * i - 1]);
        const glm::vec3 p1(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
        length += glm::length(p1 - p0);
    }
    return length;
}

int NavMesh::polygonCount() const {
    if (!mesh_) return 0;
    int count = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) count += t->header->polyCount;
    return count;
}

} // namespace engine
