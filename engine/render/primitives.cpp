/*
 * Builds vertex and index lists for simple solids and height grids. Spheres, capsules and cylinder
 * sides are described as a profile of rows that lathe sweeps around Y, with disc closing a
 * cylinder's ends; the plane and both terrains go through grid, and the box lays out its own
 * faces. Lathe and disc append to the mesh they are given and offset their indices by the vertices
 * already in it, which lets a cylinder join three pieces. Triangles run counter-clockwise seen
 * from outside, so a change to the direction of an angle or to row order must be matched in the
 * indices.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One latitude row of a surface of revolution: its height, radius, the
// normal's radial and vertical parts, and the row's texture v.
struct LatheRow {
    float y;
    float radius;
    // This pair need not have unit length, since lathe normalises it, but it must not be (0, 0),
    // which has no direction.
    float normalRadial;
    float normalUp;
    float v;
};

// Sweeps rows (ordered top to bottom) around Y. Rows of zero radius are tips:
// the triangles that would collapse there are left out.
void lathe(MeshData& mesh, const std::vector<LatheRow>& rows, int segments) {
    // Indices start after whatever the mesh already holds.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // The last column repeats the first position with u at 1 instead of 0. Without it, the final
    // segment would run the texture backwards from nearly 1 to 0.
    const int columns = segments + 1;
    for (const LatheRow& row : rows) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            Vertex v;
            v.position = {row.radius * c, row.y, row.radius * s};
            // A tip row still gets one vertex per column, so each side of a cone keeps its own
            // normal and u at the point.
            v.normal = glm::normalize(glm::vec3(row.normalRadial * c, row.normalUp, row.normalRadial * s));
            v.uv = {static_cast<float>(j) / static_cast<float>(segments), row.v};
            mesh.vertices.push_back(v);
        }
    }
    // Written as k + 1 < size because size() - 1 would wrap round for an empty list.
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        const bool tipAbove = rows[k].radius <= 0.0f;
        const bool tipBelow = rows[k + 1].radius <= 0.0f;
        // Two tips in a row enclose no area. A sphere of radius 0 consists of such bands only, so
        // it has vertices but no triangles.
        if (tipAbove && tipBelow) continue;
        for (int j = 0; j < segments; ++j) {
            // Corners of one quad: a and d on the upper row, b and c below them. With 12 segments
            // a row holds 13 vertices, so k = 1, j = 2 gives a 15, d 16, b 28, c 29.
            const std::uint32_t a = base + static_cast<std::uint32_t>(k * columns + j);
            const std::uint32_t b = a + static_cast<std::uint32_t>(columns);
            const std::uint32_t c = b + 1;
            const std::uint32_t d = a + 1;
            // This triangle owns the upper edge a-d and the next one the lower edge c-b. At a tip
            // that edge shrinks to a point, so only the other triangle is kept.
            if (!tipAbove) mesh.indices.insert(mesh.indices.end(), {a, d, c});
            if (!tipBelow) mesh.indices.insert(mesh.indices.end(), {a, c, b});
        }
    }
}

// Flat disc at height y facing up (+Y) or down.
void disc(MeshData& mesh, float radius, float y, bool facingUp, int segments) {
    // The cap has its own rim vertices instead of sharing the side's, because its normals point
    // straight up or down and the edge has to stay sharp.
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec3 normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}, {255, 255, 255, 255}});
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(phi), s = std::sin(phi);
        mesh.vertices.push_back({{radius * c, y, radius * s}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s},
                                 {255, 255, 255, 255}});
    }
    for (int j = 0; j < segments; ++j) {
        const std::uint32_t p0 = centre + 1 + static_cast<std::uint32_t>(j);
        const std::uint32_t p1 = p0 + 1;
        // Angles grow from +X towards +Z, which is clockwise seen from above, so the upward disc
        // takes the rim points in reverse.
        if (facingUp) mesh.indices.insert(mesh.indices.end(), {centre, p1, p0});
        else mesh.indices.insert(mesh.indices.end(), {centre, p0, p1});
    }
}

// A grid in XZ with heights from `heightAt(i, k)` and normals from `normalAt(i, k)`.
template <typename HeightFn, typename NormalFn>
MeshData grid(const glm::vec2& size, const glm::ivec2& cells, HeightFn heightAt, NormalFn normalAt) {
    MeshData mesh;
    // Both counts must be at least 1, as they divide below; the callers see to that.
    const int nx = cells.x, nz = cells.y;
    mesh.vertices.reserve(static_cast<size_t>(nx + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(nx);
            const float w = static_cast<float>(k) / static_cast<float>(nz);
            Vertex v;
            v.position = {(u - 0.5f) * size.x, heightAt(i, k), (w - 0.5f) * size.y};
            v.normal = normalAt(i, k);
            v.uv = {u, w};
            mesh.vertices.push_back(v);
        }
    mesh.indices.reserve(static_cast<size_t>(nx) * nz * 6);
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            // Row k starts at k * (nx + 1). With nx = 2, the cell i = 1, k = 1 has a 4, b 5, d 7
            // and c 8, giving triangles 4-8-5 and 4-7-8, which face +Y.
            const std::uint32_t a = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + 1, d = a + row, c = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
        }
    return mesh;
}

} // namespace

MeshData makeBox(const glm::vec3& size) {
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // The outward normal and two in-plane axes, chosen so that u cross v equals n. That makes the
    // corner order below counter-clockwise from outside on all six faces.
    struct Face { glm::vec3 n, u, v; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    MeshData mesh;
    for (const Face& f : faces) {
        // Faces do not share vertices, since each needs its own normal and full texture square: 24
        // vertices for 12 triangles.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const glm::vec2& c : corners) {
            Vertex v;
            // For size (2, 4, 6), h is (1, 2, 3), and the first corner of the +X face is (1, -1,
            // 1) * h = (1, -2, 3).
            v.position = (f.n + f.u * c.x + f.v * c.y) * h;
            v.normal = f.n;
            v.uv = c * 0.5f + 0.5f;
            mesh.vertices.push_back(v);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshData makeSphere(float radius, int segments, int rings) {
    radius = std::abs(radius);
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<LatheRow> rows;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The sine of a float pi is not exactly 0, so the poles are forced onto the axis, where
        // lathe treats them as tips.
        const float s = (i == 0 || i == rings) ? 0.0f : std::sin(theta);
        const float c = std::cos(theta);
        rows.push_back({radius * c, radius * s, s, c, 1.0f - static_cast<float>(i) / static_cast<float>(rings)});
    }
    MeshData mesh;
    lathe(mesh, rows, segments);
    return mesh;
}

MeshData makeCapsule(float radius, float height, int segments, int rings) {
    radius = std::abs(radius);
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Half the straight part between the hemispheres: height 2 with radius 0.5 gives 0.5. A height
    // below twice the radius gives 0, and the shape becomes a sphere of that radius.
    const float half = std::max(std::abs(height) * 0.5f - radius, 0.0f);
    const float total = 2.0f * (half + radius);
    std::vector<LatheRow> rows;
    // Here offset is the height of the hemisphere's centre. The normal depends on the angle alone,
    // so the two equator rows both point sideways and the straight part is shaded as a cylinder.
    auto addRow = [&](float theta, float offset, bool pole) {
        const float s = pole ? 0.0f : std::sin(theta);
        const float c = std::cos(theta);
        const float y = offset + radius * c;
        // Texture v follows height, not angle, so the straight part gets its fair share: with
        // radius 0.5 and height 2 the upper equator, at y 0.5, has v 0.75. The 0.5 avoids dividing
        // by 0 when the capsule has no size.
        rows.push_back({y, radius * s, s, c, total > 0.0f ? (y + half + radius) / total : 0.5f});
    };
    // With 4 rings this half adds 5 rows, and the other adds 5 more, or 4 when there is no
    // straight part.
    for (int i = 0; i <= rings; ++i)
        addRow(0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings), half, i == 0);
    // The second hemisphere repeats the equator row only when a straight part
    // lies between them; otherwise the band would have no height.
    for (int i = (half > 0.0f ? 0 : 1); i <= rings; ++i)
        addRow(0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings), -half, i == rings);
    MeshData mesh;
    lathe(mesh, rows, segments);
    return mesh;
}

MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps) {
    radiusBottom = std::abs(radiusBottom);
    radiusTop = std::abs(radiusTop);
    height = std::abs(height);
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    // Perpendicular to the side's slope in radius and height. A cone of radius 0.5 and height 1
    // gives (1, 0.5), tilted upwards; equal radii give a level normal. With no height and equal
    // radii there is no slope to measure, hence the fallback.
    glm::vec2 n(height, radiusBottom - radiusTop);
    n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec2(1.0f, 0.0f);
    MeshData mesh;
    lathe(mesh, {{half, radiusTop, n.x, n.y, 1.0f}, {-half, radiusBottom, n.x, n.y, 0.0f}}, segments);
    if (caps && radiusTop > 0.0f) disc(mesh, radiusTop, half, true, segments);
    if (caps && radiusBottom > 0.0f) disc(mesh, radiusBottom, -half, false, segments);
    return mesh;
}

MeshData makePlane(const glm::vec2& size, const glm::ivec2& cells) {
    const glm::ivec2 c = glm::max(cells, glm::ivec2(1));
    return grid(glm::abs(size), c, [](int, int) { return 0.0f; },
                [](int, int) { return glm::vec3(0.0f, 1.0f, 0.0f); });
}

MeshData makeTerrain(const std::function<float(float x, float z)>& height, const glm::vec2& size,
                     const glm::ivec2& cells) {
    const glm::ivec2 c = glm::max(cells, glm::ivec2(1));
    const glm::vec2 s = glm::abs(size);
    // One cell wide, with a tiny floor so that a size of 0 does not divide by 0 in the slopes.
    const glm::vec2 step = glm::max(s / glm::vec2(c), glm::vec2(1e-6f));
    auto worldX = [&](int i) { return (static_cast<float>(i) / static_cast<float>(c.x) - 0.5f) * s.x; };
    auto worldZ = [&](int k) { return (static_cast<float>(k) / static_cast<float>(c.y) - 0.5f) * s.y; };
    return grid(
        s, c, [&](int i, int k) { return height(worldX(i), worldZ(k)); },
        [&](int i, int k) {
            // Each vertex costs four more calls of height, and on the border they reach one cell
            // beyond the rectangle, so the function has to cope with points outside it.
            const float x = worldX(i), z = worldZ(k);
            const float dx = (height(x + step.x, z) - height(x - step.x, z)) / (2.0f * step.x);
            const float dz = (height(x, z + step.y) - height(x, z - step.y)) / (2.0f * step.y);
            // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz); the fixed 1 keeps its
            // length above 0. A rise of 1 per unit along X gives (-1, 1, 0) before normalising.
            return glm::normalize(glm::vec3(-dx, 1.0f, -dz));
        });
}

MeshData makeTerrain(std::span<const float> heights, const glm::ivec2& samples, const glm::vec2& size) {
    // The minimum is tested first, so negative counts never reach the conversion to size_t.
    if (samples.x < 2 || samples.y < 2 ||
        heights.size() < static_cast<size_t>(samples.x) * static_cast<size_t>(samples.y)) {
        logLine("terrain: needs at least 2x2 samples and " + std::to_string(samples.x) + "x" +
                std::to_string(samples.y) + " heights, got " + std::to_string(heights.size()));
        return {};
    }
    // Samples lie on cell corners: 3 samples along an axis make 2 cells.
    const glm::ivec2 cells = samples - 1;
    const glm::vec2 s = glm::abs(size);
    const glm::vec2 step = glm::max(s / glm::vec2(cells), glm::vec2(1e-6f));
    auto at = [&](int i, int k) {
        i = std::clamp(i, 0, samples.x - 1);
        k = std::clamp(k, 0, samples.y - 1);
        return heights[static_cast<size_t>(k) * samples.x + i];
    };
    return grid(s, cells, at, [&](int i, int k) {
        // One-sided differences at the border, central ones inside.
        const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, samples.x - 1);
        const int k0 = std::max(k - 1, 0), k1 = std::min(k + 1, samples.y - 1);
        // The distance is two cells inside and one at the border. Having at least 2 samples per
        // axis keeps i1 - i0 from being 0.
        const float dx = (at(i1, k) - at(i0, k)) / (static_cast<float>(i1 - i0) * step.x);
        const float dz = (at(i, k1) - at(i, k0)) / (static_cast<float>(k1 - k0) * step.y);
        return glm::normalize(glm::vec3(-dx, 1.0f, -dz));
    });
}

} // namespace engine::render
