#pragma once
// TerrainShape: a heightfield described by a few numbers, rolling noise hills
// with an optional round basin (a lake bed) in the middle, and the vertex
// colours that go with its heights.
//
// Owns: values only; heightAt() and buildChunk() are pure, deterministic
// functions of them (same numbers, same ground on every machine). Local
// space: the terrain is centred on its origin in XZ, Y up; the basin's floor
// lies at -basinDepth, its rim at height 0 (the usual water level).
// Callers must not: ask for more than kMaxTerrainCells quads per chunk side
// or kMaxTerrainChunks chunks per side (clamped, so a typo cannot build
// millions of triangles).
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/mesh_data.h"

namespace engine {

constexpr int kMaxTerrainCells = 64;
constexpr int kMaxTerrainChunks = 16;

struct TerrainShape {
    glm::vec2 size{200.0f, 200.0f}; // extent on X and Z, metres
    int chunks = 4;                 // per side: each chunk is culled on its own
    int chunkCells = 16;            // quads per chunk side
    int seed = 1;
    float hillHeight = 0.5f;        // noise amplitude, metres
    float hillScale = 20.0f;        // metres per noise cell
    float slope = 0.05f;            // rise per metre away from the basin's rim
    float basinRadius = 0.0f;       // 0: no basin
    float basinDepth = 1.4f;
    float shoreWidth = 10.0f;       // from the floor's edge up to the rim
    float shoreWobble = 2.0f;       // metres the shoreline wanders
    glm::vec4 bedColor{0.2f, 0.19f, 0.13f, 1.0f};
    glm::vec4 shoreColor{0.55f, 0.48f, 0.33f, 1.0f};
    glm::vec4 grassColor{0.36f, 0.46f, 0.2f, 1.0f};
    glm::vec4 highColor{0.24f, 0.34f, 0.15f, 1.0f};
    float highHeight = 2.5f;        // grass turns fully into highColor this far above the rim
    float colorNoise = 0.4f;        // 0 flat colours, 1 strongly mottled
    // Ground lower than this lies under something opaque (a lake's water
    // drawn over it) and is seen only from beneath that, dimly: a block of
    // the fine grid lying wholly below it is drawn as a fan around its
    // middle, its border vertices kept (no crack). Off far below the basin.
    float unseenBelow = -1.0e6f;

    // The same numbers with counts clamped to their limits.
    TerrainShape clamped() const;
    // Every field, for telling shapes apart in a cache.
    std::string key() const;
    bool operator==(const TerrainShape&) const = default;
};

// Height at local (x, z).
float terrainHeightAt(const TerrainShape& shape, float x, float z);

// The chunk (cx, cz) of chunks x chunks, counted from -X, -Z, with vertices
// relative to its own centre (returned in `centre`, local XZ); UVs run 0..1
// over the whole terrain. Blocks of half the chunk's side that lie wholly
// below unseenBelow are fans of their border's fine vertices around their
// middle (2 * chunkCells triangles where the grid has chunkCells^2 / 2).
render::MeshData buildTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre);
// The cells per side of a chunk's coarse grid: the largest divisor of
// chunkCells at most a quarter of it; 0 for chunks of fewer than 4 cells.
int coarseTerrainCells(const TerrainShape& shape);
// The same chunk on the coarse grid, for far away, meeting any neighbour
// (fine or coarse) without a crack: the vertices of its border are raised
// just enough that its edges pass over the fine grid's (by the few
// centimetres a hill bulges between two coarse vertices), and a skirt under
// each border span reaches below the fine edge, so what a fine neighbour
// leaves open under the coarse edge is that skirt, lit as ground. Two coarse
// neighbours share their edges exactly. Empty when coarseTerrainCells() is 0.
render::MeshData buildCoarseTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre);
// Whether the chunk's ground passes through the shore's colours (from the
// bed's top at -0.4 m to where grass starts at 0.3 m): the coarse grid
// would blur the band of sand along the waterline and move the line itself
// by metres, which shows across the whole lake, so such a chunk keeps its
// fine grid at any distance (a mirror, which draws far meshes only, still
// takes the coarse one: it clips the bed away and sees the band small).
bool terrainChunkHasShore(const TerrainShape& shape, int cx, int cz);

} // namespace engine
