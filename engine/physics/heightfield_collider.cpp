/*
 * Turns either a hand-given height list or the object's Terrain into one square grid, which both
 * the Bullet shape and the triangle output are built from. Everything goes through grid(), which
 * is const and never stores what it samples. prepare() runs it once ahead of time and keeps the
 * result; without that call, or after a change of cells or Terrain shape, grid() still works but
 * samples again each time.
 */
#include "engine/physics/heightfield_collider.h"

#include <algorithm>

#include "engine/render/scene/terrain.h"

namespace engine {

void HeightfieldCollider::describe(TypeBuilder<HeightfieldCollider>& t) {
    describeCommon(t);
    t.field("size", &HeightfieldCollider::size).field("cells", &HeightfieldCollider::cells).field("heights", &HeightfieldCollider::heights);
}

bool HeightfieldCollider::grid(Grid& out, std::string& error) const {
    out.cells = std::clamp(cells, 1, kMaxHeightfieldCells);
    const size_t count = static_cast<size_t>(out.cells + 1) * static_cast<size_t>(out.cells + 1);
    out.heights.clear();
    if (!heights.empty()) {
        // The count follows the clamped cells: 2 cells need 9 heights, and 0 cells become 1 and
        // need 4.
        if (heights.size() != count) {
            error = "HeightfieldCollider has " + std::to_string(heights.size()) + " heights, " +
                    std::to_string(out.cells) + " cells per side need " + std::to_string(count);
            return false;
        }
        out.size = size;
        out.heights = heights;
    } else if (const Terrain* terrain = getComponent<Terrain>()) {
        const TerrainShape shape = terrain->shape().clamped();
        out.size = shape.size;
        // Both sides are clamped shapes, so Terrain fields outside their range do not cause a
        // needless miss.
        if (sampled_.valid && sampled_.cells == out.cells && sampled_.shape == shape) {
            out.heights = sampled_.heights;
        } else {
            out.heights.reserve(count);
            for (int z = 0; z <= out.cells; ++z)
                for (int x = 0; x <= out.cells; ++x)
                    out.heights.push_back(terrainHeightAt(shape, (x / float(out.cells) - 0.5f) * shape.size.x,
                                                          (z / float(out.cells) - 0.5f) * shape.size.y));
        }
    } else {
        error = "HeightfieldCollider has no heights and its object has no Terrain";
        return false;
    }
    // Written as a negated test so that NaN is refused too.
    if (!(out.size.x > 0) || !(out.size.y > 0)) {
        error = "HeightfieldCollider's size must be positive";
        return false;
    }
    // At least 4 heights exist here, so both iterators point at an element.
    const auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
    out.minHeight = *lo;
    out.maxHeight = *hi;
    return true;
}

void HeightfieldCollider::prepare() {
    // Cleared first, or grid() could hand back the old samples instead of taking new ones.
    sampled_ = Sampled{};
    if (!heights.empty() || !getComponent<Terrain>()) return;
    Grid g;
    std::string error;
    if (!grid(g, error)) return; // grid() says why when the body is made
    sampled_.valid = true;
    sampled_.cells = g.cells;
    sampled_.shape = getComponent<Terrain>()->shape().clamped();
    sampled_.heights = std::move(g.heights);
}

void HeightfieldCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    Grid g;
    std::string error;
    if (!grid(g, error)) return;
    const int base = static_cast<int>(vertices.size());
    const int n = g.cells + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            vertices.push_back(center + glm::vec3((x / float(g.cells) - 0.5f) * g.size.x, g.heights[z * n + x],
                                                  (z / float(g.cells) - 0.5f) * g.size.y));
    for (int z = 0; z < g.cells; ++z)
        for (int x = 0; x < g.cells; ++x) {
            // With 2 cells and base 0, the quad at x 1, z 1 has i = 4 and gives triangles 4, 7, 5
            // and 5, 7, 8.
            const int i = base + z * n + x;
            // counter-clockwise seen from above (+Y)
            indices.insert(indices.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
        }
}

} // namespace engine
