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
    // Tiling needs a whole number of cells: 260 metres at 20 per cell gives 13. The longer side
    // sets the one count used for both axes.
    const int cells = std::clamp(static_cast<int>(std::lround(across)), 1, 256);
    // Unsigned arithmetic wraps, so negative seeds work too. The salt keeps the hill, shoreline
    // and colour noise of one seed apart.
    return render::tileableNoise(u, v, cells, octaves, static_cast<std::uint32_t>(s.seed) * 2654435761u + salt);
}

// The heights where the bed turns into the shore's sand and the sand into grass.
constexpr float kBedTop = -0.4f, kSandTop = 0.05f, kGrassFrom = 0.3f;

glm::u8vec4 colourAt(const TerrainShape& s, float height, float noise) {
    glm::vec4 c;
    if (height < kBedTop) c = s.bedColor;
    else if (height < kSandTop) c = glm::mix(s.bedColor, s.shoreColor, (height - kBedTop) / (kSandTop - kBedTop));
    else if (height < kGrassFrom) c = glm::mix(s.shoreColor, s.grassColor, (height - kSandTop) / (kGrassFrom - kSandTop));
    else c = glm::mix(s.grassColor, s.highColor, std::clamp((height - kGrassFrom) / std::max(s.highHeight, 0.01f), 0.0f, 1.0f));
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
                  "%g %g %d %d %d %g %g %g %g %g %g %g | %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g | %g",
                  size.x, size.y, chunks, chunkCells, seed, hillHeight, hillScale, slope, basinRadius, basinDepth,
                  shoreWidth, shoreWobble, bedColor.r, bedColor.g, bedColor.b, bedColor.a, shoreColor.r, shoreColor.g,
                  shoreColor.b, shoreColor.a, grassColor.r, grassColor.g, grassColor.b, grassColor.a, highColor.r,
                  highColor.g, highColor.b, highColor.a, highHeight, colorNoise, unseenBelow);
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

namespace {
// Skirts hang this far below the lowest ground they must meet, and raised
// edges clear the fine ground by this much, so rounding never opens a pin hole.
constexpr float kSkirtMargin = 0.02f;
constexpr float kRaiseMargin = 0.001f;

// The whole terrain's fine grid, addressed by global vertex indices, so every
// chunk computes the heights of a shared edge from the same numbers.
struct FineGrid {
    const TerrainShape& s;
    int across;     // fine cells over the whole terrain
    glm::vec2 step; // metres per fine cell
    glm::vec2 world(int gi, int gk) const {
        return {(static_cast<float>(gi) / static_cast<float>(across) - 0.5f) * s.size.x,
                (static_cast<float>(gk) / static_cast<float>(across) - 0.5f) * s.size.y};
    }
    float height(int gi, int gk) const {
        const glm::vec2 w = world(gi, gk);
        return terrainHeightAt(s, w.x, w.y);
    }
};

// How far the coarse line from fine vertex a to fine vertex b (r fine cells
// apart along X when `alongX`, else along Z, both on a chunk border) must
// rise to pass over every fine vertex between them; 0 when it already does.
float spanExcess(const FineGrid& g, int ai, int ak, int r, bool alongX) {
    const float h0 = g.height(ai, ak);
    const float h1 = alongX ? g.height(ai + r, ak) : g.height(ai, ak + r);
    float excess = 0.0f;
    for (int t = 1; t < r; ++t) {
        const float line = h0 + (h1 - h0) * static_cast<float>(t) / static_cast<float>(r);
        const float fine = alongX ? g.height(ai + t, ak) : g.height(ai, ak + t);
        excess = std::max(excess, fine - line);
    }
    return excess;
}
} // namespace

render::MeshData buildCoarseTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre) {
    const TerrainShape s = shape.clamped();
    const glm::vec2 chunk = s.size / static_cast<float>(s.chunks);
    centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cz)) + 0.5f) * chunk - s.size * 0.5f;
    render::MeshData mesh;
    const int m = coarseTerrainCells(s);
    if (m <= 0) return mesh;
    const int n = s.chunkCells, r = n / m;
    const FineGrid g{s, s.chunks * n, chunk / static_cast<float>(n)};
    const int across = g.across;
    const int baseI = cx * n, baseK = cz * n; // the chunk's first fine vertex, globally

    // A coarse vertex on a chunk border is raised until the border lines
    // through it pass over every fine vertex of the spans next to it: a
    // coarse chunk's edge then never dips below a fine neighbour's, and the
    // one gap left between them (under the coarse edge) is closed by the
    // skirts below. Computed from global indices alone, so the chunks on
    // both sides of a border raise a shared vertex alike.
    auto raise = [&](int gi, int gk) {
        float up = 0.0f;
        if (gk % n == 0) { // on a border line along X
            if (gi - r >= 0) up = std::max(up, spanExcess(g, gi - r, gk, r, true));
            if (gi + r <= across) up = std::max(up, spanExcess(g, gi, gk, r, true));
        }
        if (gi % n == 0) { // on a border line along Z
            if (gk - r >= 0) up = std::max(up, spanExcess(g, gi, gk - r, r, false));
            if (gk + r <= across) up = std::max(up, spanExcess(g, gi, gk, r, false));
        }
        return up > 0.0f ? up + kRaiseMargin : 0.0f;
    };
    auto vertexAt = [&](int gi, int gk, float lift) {
        const glm::vec2 w = g.world(gi, gk);
        render::Vertex v = terrainVertex(s, centre, g.step, w.x - centre.x, w.y - centre.y);
        v.position.y += lift;
        return v;
    };

    const int side = m + 1;
    mesh.vertices.reserve(static_cast<size_t>(side) * side + 8 * m);
    for (int K = 0; K <= m; ++K)
        for (int I = 0; I <= m; ++I) {
            const int gi = baseI + I * r, gk = baseK + K * r;
            const bool border = I == 0 || K == 0 || I == m || K == m;
            mesh.vertices.push_back(vertexAt(gi, gk, border ? raise(gi, gk) : 0.0f));
        }
    auto index = [&](int I, int K) { return static_cast<std::uint32_t>(K * side + I); };
    for (int K = 0; K < m; ++K)
        for (int I = 0; I < m; ++I) { // two triangles a cell, wound as the fine grid's
            const std::uint32_t a = index(I, K), b = index(I + 1, K), c = index(I + 1, K + 1), d = index(I, K + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
        }

    // Skirts: under each coarse span of the border, a wall from the raised
    // edge down past the lowest fine vertex of the span, facing out of the
    // chunk (the only side from which the gap above a fine neighbour's edge
    // shows). Under a neighbour on the coarse grid too it stays below the
    // ground, unseen. A span whose fine vertices all lie on its line needs
    // none, nor does the terrain's own outer edge (no neighbour, no gap).
    struct Edge {
        int i0, k0, di, dk; // first coarse vertex and the step along the edge
        glm::vec3 outward;
        bool outer;         // on the terrain's outer edge
    };
    const int last = s.chunks - 1;
    const Edge edges[] = {{0, 0, 1, 0, {0, 0, -1}, cz == 0},
                          {m, 0, 0, 1, {1, 0, 0}, cx == last},
                          {m, m, -1, 0, {0, 0, 1}, cz == last},
                          {0, m, 0, -1, {-1, 0, 0}, cx == 0}};
    for (const Edge& e : edges)
        for (int t = 0; t < m && !e.outer; ++t) {
            const int I0 = e.i0 + e.di * t, K0 = e.k0 + e.dk * t, I1 = I0 + e.di, K1 = K0 + e.dk;
            const std::uint32_t top0 = index(I0, K0), top1 = index(I1, K1);
            const render::Vertex v0 = mesh.vertices[top0], v1 = mesh.vertices[top1];
            float lowest = std::min(v0.position.y, v1.position.y), gap = 0.0f;
            for (int f = 0; f <= r; ++f) {
                const int gi = baseI + I0 * r + e.di * f, gk = baseK + K0 * r + e.dk * f;
                const float fine = g.height(gi, gk);
                const float line = v0.position.y + (v1.position.y - v0.position.y) * static_cast<float>(f) / static_cast<float>(r);
                lowest = std::min(lowest, fine);
                gap = std::max(gap, line - fine);
            }
            if (gap <= 1e-5f) continue;
            const auto bottom0 = static_cast<std::uint32_t>(mesh.vertices.size());
            render::Vertex b0 = v0, b1 = v1;
            b0.position.y = b1.position.y = lowest - kSkirtMargin;
            mesh.vertices.push_back(b0);
            mesh.vertices.push_back(b1);
            const std::uint32_t bottom1 = bottom0 + 1;
            // Counter-clockwise seen from outside.
            const glm::vec3 p0 = b0.position, p1 = b1.position, q0 = v0.position;
            const bool outwardAsIs = glm::dot(glm::cross(p1 - p0, q0 - p0), e.outward) > 0.0f;
            if (outwardAsIs) mesh.indices.insert(mesh.indices.end(), {bottom0, bottom1, top0, top0, bottom1, top1});
            else mesh.indices.insert(mesh.indices.end(), {bottom0, top0, bottom1, top0, top1, bottom1});
        }
    return mesh;
}

bool terrainChunkHasShore(const TerrainShape& shape, int cx, int cz) {
    const TerrainShape s = shape.clamped();
    const int n = s.chunkCells;
    const FineGrid g{s, s.chunks * n, s.size / static_cast<float>(s.chunks * n)};
    float lo = 1e30f, hi = -1e30f;
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i) {
            const float h = g.height(cx * n + i, cz * n + k);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    return lo <= kGrassFrom && hi >= kBedTop;
}

render::MeshData buildTerrainChunk(const TerrainShape& shape, int cx, int cz, glm::vec2& centre) {
    const TerrainShape s = shape.clamped();
    const glm::vec2 chunk = s.size / static_cast<float>(s.chunks);
    centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cz)) + 0.5f) * chunk - s.size * 0.5f;
    const glm::vec2 c = centre;
    const int n = s.chunkCells;
    render::MeshData mesh = render::makeTerrain([&](float x, float z) { return terrainHeightAt(s, x + c.x, z + c.y); },
                                                chunk, glm::ivec2(n));
    for (render::Vertex& v : mesh.vertices) {
        const glm::vec2 local = glm::vec2(v.position.x, v.position.z) + c;
        v.uv = local / s.size + 0.5f;
        v.colour = colourAt(s, v.position.y, noiseAt(s, local.x, local.y, 8.0f, 3, 5u));
    }
    // Blocks under the unseen level: their cells' triangles give way to a fan.
    const int b = n / 2;
    if (b < 2 || n % 2 != 0) return mesh;
    const int side = n + 1; // the grid's vertices row by row from -Z, each row from -X
    auto at = [&](int i, int k) { return static_cast<std::uint32_t>(k * side + i); };
    auto cellOf = [&](size_t t) { // a cell's triangles both have its -X, -Z corner as their lowest index
        const auto a = static_cast<int>(std::min({mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]}));
        return glm::ivec2(a % side, a / side);
    };
    bool any = false;
    std::vector<char> unseen(4, 0);
    for (int bk = 0; bk < 2; ++bk)
        for (int bi = 0; bi < 2; ++bi) {
            bool below = true;
            for (int k = bk * b; k <= (bk + 1) * b && below; ++k)
                for (int i = bi * b; i <= (bi + 1) * b && below; ++i)
                    below = mesh.vertices[at(i, k)].position.y < s.unseenBelow;
            unseen[bk * 2 + bi] = below;
            any = any || below;
        }
    if (!any) return mesh;
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::ivec2 cell = cellOf(t);
        if (unseen[(cell.y / b) * 2 + cell.x / b]) continue;
        kept.insert(kept.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(t),
                    mesh.indices.begin() + static_cast<std::ptrdiff_t>(t) + 3);
    }
    const glm::vec2 step = chunk / static_cast<float>(n);
    for (int bk = 0; bk < 2; ++bk)
        for (int bi = 0; bi < 2; ++bi) {
            if (!unseen[bk * 2 + bi]) continue;
            const float mx = (static_cast<float>(bi * b) + 0.5f * static_cast<float>(b)) * step.x - 0.5f * chunk.x;
            const float mz = (static_cast<float>(bk * b) + 0.5f * static_cast<float>(b)) * step.y - 0.5f * chunk.y;
            const auto middle = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back(terrainVertex(s, c, step, mx, mz));
            // The border counter-clockwise seen from above (+Y up, X right, Z towards the viewer).
            std::vector<std::uint32_t> ring;
            const int i0 = bi * b, k0 = bk * b, i1 = i0 + b, k1 = k0 + b;
            for (int i = i0; i < i1; ++i) ring.push_back(at(i, k0));
            for (int k = k0; k < k1; ++k) ring.push_back(at(i1, k));
            for (int i = i1; i > i0; --i) ring.push_back(at(i, k1));
            for (int k = k1; k > k0; --k) ring.push_back(at(i0, k));
            for (size_t j = 0; j < ring.size(); ++j) {
                const std::uint32_t a = ring[j], d = ring[(j + 1) % ring.size()];
                const glm::vec3 pm = mesh.vertices[middle].position, pa = mesh.vertices[a].position, pd = mesh.vertices[d].position;
                if (glm::cross(pa - pm, pd - pm).y > 0.0f) kept.insert(kept.end(), {middle, a, d});
                else kept.insert(kept.end(), {middle, d, a});
            }
        }
    mesh.indices = std::move(kept);
    return mesh;
}

} // namespace engine
