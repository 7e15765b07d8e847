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

    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
};

} // namespace engine
