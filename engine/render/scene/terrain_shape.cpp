#include "engine/render/scene/terrain_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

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
    const int cells = std::clamp(static_cast<int>(std::lround(across)), 1, 256);
    return render::tileableNoise(u, v, cells, octaves, static_cast<std::uint32_t>(s.seed) * 2654435761u + salt);
}

glm::u8vec4 colourAt(const TerrainShape& s, float height, float noise) {
    glm::vec4 c;
    if (height < -0.4f) c = s.bedColor;
    else if (height < 0.05f) c = glm::mix(s.bedColor, s.shoreColor, (height + 0.4f) / 0.45f);
    else if (height < 0.3f) c = glm::mix(s.shoreColor, s.grassColor, (height - 0.05f) / 0.25f);
    else c = glm::mix(s.grassColor, s.highColor, std::clamp((height - 0.3f) / std::max(s.highHeight, 0.01f), 0.0f, 1.0f));
    const float mottle = std::clamp(s.colorNoise, 0.0f, 1.0f);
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
    if (s.basinRadius <= 0.0f) return hills;
    const float wobble = (noiseAt(s, x, z, s.basinRadius * 0.5f, 2, 91u) * 2.0f - 1.0f) * s.shoreWobble;
    const float r = std::sqrt(x * x + z * z) + wobble;
    const float width = std::max(s.shoreWidth, 0.01f);
    const float basin = -s.basinDepth + s.basinDepth * smooth01((r - (s.basinRadius - width)) / width);
    const float land = std::max(r - s.basinRadius, 0.0f);
    // Hills grow in from the rim, so the shoreline itself stays where the basin puts it.
    const float inland = std::min(land * 0.1f, 1.0f);
    const float rise = s.slope * land + hills * inland;
    // Beyond the rim a hollow stays above the rim's height (half the slope's
    // rise and up to 10 cm more): ground lower than the rim would let the
    // lake's water surface show through the land, far from any shore.
    return basin + std::max(rise, 0.5f * s.slope * land + 0.1f * inland);
}

namespace {
// The chunk's vertex at (x, z) metres from its centre, with the fine grid's
// normal (central differences a fine cell apart), UV and colour.
render::Vertex terrainVertex(const TerrainShape& s, glm::vec2 centre, glm::vec2 step, float x, float z) {
    auto height = [&](float px, float pz) { return terrainHeightAt(s, px + centre.x, pz + centre.y); };
    render::Vertex v;
    v.position = {x, height(x, z), z};
    const float dx = (height(x + step.x, z) - height(x - step.x, z)) / (2.0f * step.x);
    const float dz = (height(x, z + step.y) - height(x, z - step.y)) / (2.0f * step.y);
    v.normal = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
    const glm::vec2 local = glm::vec2(x, z) + centre;
    v.uv = local / s.size + 0.5f;
    v.colour = colourAt(s, v.position.y, noiseAt(s, local.x, local.y, 8.0f, 3, 5u));
    return v;
}
} // namespace

int coarseTerrainCells(const TerrainShape& shape) {
    const int n = shape.clamped().chunkCells;
    for (int m = n / 4; m >= 1; --m)
        if (n % m == 0) return m;
    return 0;
}

render::MeshData buildCoarseTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre) {
    const TerrainShape s = shape.clamped();
    const glm::vec2 chunk = s.size / static_cast<float>(s.chunks);
    centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cz)) + 0.5f) * chunk - s.size * 0.5f;
    render::MeshData mesh;
    const int coarse = coarseTerrainCells(s);
    if (coarse <= 0) return mesh;
    const int n = s.chunkCells, r = n / coarse;
    const glm::vec2 step = chunk / static_cast<float>(n);
    // Vertices by half fine steps (a border cell's centre may fall between
    // fine vertices), each made once.
    const int side = 2 * n + 1;
    std::vector<std::int32_t> made(static_cast<size_t>(side) * side, -1);
    auto vertex = [&](int hi, int hk) {
        std::int32_t& slot = made[static_cast<size_t>(hk) * side + hi];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(mesh.vertices.size());
            const float halves = static_cast<float>(2 * n);
            mesh.vertices.push_back(terrainVertex(s, centre, step, (static_cast<float>(hi) / halves - 0.5f) * chunk.x,
                                                  (static_cast<float>(hk) / halves - 0.5f) * chunk.y));
        }
        return static_cast<std::uint32_t>(slot);
    };
    std::vector<std::uint32_t> ring;
    for (int K = 0; K < n; K += r)
        for (int I = 0; I < n; I += r) {
            const bool border = I == 0 || K == 0 || I + r == n || K + r == n;
            if (!border) { // two triangles, wound as the fine grid's
                const std::uint32_t a = vertex(2 * I, 2 * K), b = vertex(2 * (I + r), 2 * K),
                                    c = vertex(2 * (I + r), 2 * (K + r)), d = vertex(2 * I, 2 * (K + r));
                mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
                continue;
            }
            // Round the cell with +Y on the left (-X side up +Z, then +Z side,
            // +X side down, -Z side back), every fine vertex on the chunk's
            // border, only the corners elsewhere; fanned from the centre.
            ring.clear();
            auto walk = [&](int i0, int k0, int di, int dk, bool onBorder) {
                const int steps = onBorder ? r : 1, stride = onBorder ? 1 : r;
                for (int t = 0; t < steps; ++t) ring.push_back(vertex(2 * (i0 + di * t * stride), 2 * (k0 + dk * t * stride)));
            };
            walk(I, K, 0, 1, I == 0);
            walk(I, K + r, 1, 0, K + r == n);
            walk(I + r, K + r, 0, -1, I + r == n);
            walk(I + r, K, -1, 0, K == 0);
            const std::uint32_t middle = vertex(2 * I + r, 2 * K + r);
            for (size_t j = 0; j < ring.size(); ++j)
                mesh.indices.insert(mesh.indices.end(), {middle, ring[j], ring[(j + 1) % ring.size()]});
        }
    return mesh;
}

render::MeshData buildTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre) {
    const TerrainShape s = shape.clamped();
    const glm::vec2 chunk = s.size / static_cast<float>(s.chunks);
    centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cz)) + 0.5f) * chunk - s.size * 0.5f;
    const glm::vec2 c = centre;
    render::MeshData mesh = render::makeTerrain([&](float x, float z) { return terrainHeightAt(s, x + c.x, z + c.y); },
                                                chunk, glm::ivec2(s.chunkCells));
    for (render::Vertex& v : mesh.vertices) {
        const glm::vec2 local = glm::vec2(v.position.x, v.position.z) + c;
        v.uv = local / s.size + 0.5f;
        v.colour = colourAt(s, v.position.y, noiseAt(s, local.x, local.y, 8.0f, 3, 5u));
    }
    return mesh;
}

} // namespace engine
