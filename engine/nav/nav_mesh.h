#pragma once
// NavMesh: one loaded Detour navigation mesh and a query object for it.
//
// Owns: the dtNavMesh (and the data it was loaded from) and its
// dtNavMeshQuery. load() takes Detour's data as bakeNavMesh() or the cache
// gives it; load / valid / unload are symmetric. Main thread only (the query
// object keeps scratch state).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    bool load(const std::vector<unsigned char>& data, std::string& error);
    bool valid() const { return mesh_ != nullptr; }
    void unload();

    // The nearest point of the mesh within maxDistance (across; up to twice
    // that up and down) of `point`.
    bool samplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) const;
    bool isOnNavMesh(glm::vec3 point, float maxDistance = 0.5f) const {
        glm::vec3 unused;
        return samplePosition(point, maxDistance, unused);
    }
    // Length of the shortest path along the mesh; negative when there is none.
    float pathLength(glm::vec3 from, glm::vec3 to) const;
    int polygonCount() const;

    // Where the mesh's own coordinates (Detour's) have their zero in the
    // world: a shift of the world's origin moves the mesh by moving this.
    // The operations above take and give world positions; detourMesh() and
    // query() work in the mesh's own (world minus origin()).
    glm::vec3 origin() const { return origin_; }
    void setOrigin(glm::vec3 o) { origin_ = o; }
    glm::vec3 toMesh(glm::vec3 world) const { return world - origin_; }
    glm::vec3 toWorld(glm::vec3 mesh) const { return mesh + origin_; }

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    glm::vec3 origin_{0.0f};
};

} // namespace engine
