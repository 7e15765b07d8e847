/*
 * Computes ground from a few numbers: a height function made of tiling noise and an optional round
 * basin, and chunk meshes that sample it. Heights and colours depend on positions in the whole
 * terrain's space, not on chunk-relative ones, so neighbouring chunks follow one surface.
 * buildTerrainChunk() clamps the shape first, while terrainHeightAt() takes it as given and guards
 * its own divisions.
 */
#include "engine/render/scene/terrain_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"

namespace engine {

namespace {

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Noise over the whole terrain, tiling with the terrain's size (so a shape
// has no seam however it is chunked).
float noiseAt(const TerrainShape& s, float x, float z, float metresPerCell, int octaves, std::uint32_t salt) {
    const float u = x / std::max(s.size.x, 1.0f) + 0.5f;
    const float v = z / std::max(s.size.y, 1.0f) + 0.5f;
    const float across = std::max(s.size.x, s.size.y) / std::max(metresPerCell, 0.5f);
    // Tiling needs a whole number of cells: 260 metres at 20 per cell gives 13. The longer side
    // sets the one count used for both axes.
    const int cells = std::clamp(static_cast<int>(std::lround(across)), 1, 256);
    // Unsigned arithmetic wraps, so negative seeds work too. The salt keeps the hill, shoreline
    // and colour noise of one seed apart.
    return render::tileableNoise(u, v, cells, octaves, static_cast<std::uint32_t>(s.seed) * 2654435761u + salt);
}

glm::u8vec4 colourAt(const TerrainShape& s, float height, float noise) {
    glm::vec4 c;
    // Each blend starts at the colour the band below ends with, so there is no step between bands.
    // Height 0 lies 0.4 / 0.45, about 0.89, of the way from bed to shore.
    if (height < -0.4f) c = s.bedColor;
    else if (height < 0.05f) c = glm::mix(s.bedColor, s.shoreColor, (height + 0.4f) / 0.45f);
    else if (height < 0.3f) c = glm::mix(s.shoreColor, s.grassColor, (height - 0.05f) / 0.25f);
    else c = glm::mix(s.grassColor, s.highColor, std::clamp((height - 0.3f) / std::max(s.highHeight, 0.01f), 0.0f, 1.0f));
    const float mottle = std::clamp(s.colorNoise, 0.0f, 1.0f);
    // With colorNoise 0.4 the factor runs from 0.8 at noise 0 to 1.2 at noise 1, and 0.5 leaves
    // the colour unchanged.
    c *= 1.0f - mottle * 0.5f + mottle * noise;
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return glm::u8vec4(glm::round(glm::vec4(c.r, c.g, c.b, 1.0f) * 255.0f));
}

} // namespace

TerrainShape TerrainShape::clamped() const {
    TerrainShape s = *this;
    s.chunks = std::clamp(chunks, 1, kMaxTerrainChunks);
    s.chunkCells = std::clamp(chunkCells, 1, kMaxTerrainCells);
    s.size = glm::max(glm::abs(size), glm::vec2(0.01f));
    return s;
}

std::string TerrainShape::key() const {
    char buffer[640];
    // The 30 conversions must match the arguments in order, and a new field needs adding to both.
    // Finite values take at most 12 characters each, so the buffer is large enough.
    std::snprintf(buffer, sizeof buffer,
                  "%g %g %d %d %d %g %g %g %g %g %g %g | %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g",
                  size.x, size.y, chunks, chunkCells, seed, hillHeight, hillScale, slope, basinRadius, basinDepth,
                  shoreWidth, shoreWobble, bedColor.r, bedColor.g, bedColor.b, bedColor.a, shoreColor.r, shoreColor.g,
                  shoreColor.b, shoreColor.a, grassColor.r, grassColor.g, grassColor.b, grassColor.a, highColor.r,
                  highColor.g, highColor.b, highColor.a, highHeight, colorNoise);
    return buffer;
}

float terrainHeightAt(const TerrainShape& s, float x, float z) {
    const float hills = (noiseAt(s, x, z, s.hillScale, 3, 17u) * 2.0f - 1.0f) * s.hillHeight;
    // Without a basin the slope is not applied either, since it is measured from the rim.
    if (s.basinRadius <= 0.0f) return hills;
    const float wobble = (noiseAt(s, x, z, s.basinRadius * 0.5f, 2, 91u) * 2.0f - 1.0f) * s.shoreWobble;
    const float r = std::sqrt(x * x + z * z) + wobble;
    const float width = std::max(s.shoreWidth, 0.01f);
    // With radius 34, width 10 and depth 1.4, r = 24 gives -1.4, r = 29 gives -0.7 and r = 34
    // gives 0.
    const float basin = -s.basinDepth + s.basinDepth * smooth01((r - (s.basinRadius - width)) / width);
    // Zero inside the rim, which switches off slope and hills there; the hills reach full height
    // 10 metres outside it.
    const float land = std::max(r - s.basinRadius, 0.0f);
    // Hills grow in from the rim, so the shoreline itself stays where the basin puts it.
    return basin + s.slope * land + hills * std::min(land * 0.1f, 1.0f);
}

render::MeshData buildTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre) {
    const TerrainShape s = shape.clamped();
    const glm::vec2 chunk = s.size / static_cast<float>(s.chunks);
    // For size 200 and 4 chunks a chunk is 50 wide, so the centres run from -75 to 75.
    centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cz)) + 0.5f) * chunk - s.size * 0.5f;
    const glm::vec2 c = centre;
    render::MeshData mesh = render::makeTerrain([&](float x, float z) { return terrainHeightAt(s, x + c.x, z + c.y); },
                                                chunk, glm::ivec2(s.chunkCells));
    for (render::Vertex& v : mesh.vertices) {
        // Vertices are relative to the chunk, so its centre is added back before UVs and noise are
        // taken.
        const glm::vec2 local = glm::vec2(v.position.x, v.position.z) + c;
        v.uv = local / s.size + 0.5f;
        v.colour = colourAt(s, v.position.y, noiseAt(s, local.x, local.y, 8.0f, 3, 5u));
    }
    return mesh;
}

} // namespace engine
