#pragma once
// Baking a navigation mesh: triangles in, Detour's mesh data out.
//
// A pure function of its inputs (no world, no files), so it runs on a worker
// thread or in a content tool, and its result can be cached under
// navInputHash() of the same inputs. The mesh is one tile: Detour's 16-bit
// vertex indices limit it to 65535 vertices; a bigger map is refused with a
// message asking for a coarser cell size.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct NavBakeSettings {
    float cellSize = 0.3f;       // metres per cell across
    float cellHeight = 0.2f;     // metres per cell up
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.9f;  // steps up to this are walked over
    float agentMaxSlope = 45.0f; // degrees
    float regionMinSize = 8.0f;  // cells: islands smaller than this square are dropped
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f; // metres
    float edgeMaxError = 1.3f;   // cells
    float detailSampleDistance = 6.0f; // cells
    float detailSampleMaxError = 1.0f; // cells
};

// World-space triangles: three indices per triangle into `vertices`.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    bool empty() const { return indices.empty(); }
};

// Hash of everything the bake reads (and of the data format), for the cache.
std::uint64_t navInputHash(const NavGeometry& geometry, const NavBakeSettings& settings);

// `progress` (optional) is called with 0..1 as the stages finish. False with
// a message when nothing walkable comes out or the mesh is too big.
bool bakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings, std::vector<unsigned char>& data,
                 std::string& error, const std::function<void(float)>& progress = {});

} // namespace engine
