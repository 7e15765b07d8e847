#include "engine/render/scene/terrain.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/render/render_list.h"
#include "engine/render/scene/terrain_shape.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

TerrainShape lake() {
    TerrainShape s;
    s.size = {120, 120};
    s.chunks = 3;
    s.chunkCells = 12;
    s.basinRadius = 30;
    s.basinDepth = 1.5f;
    s.shoreWidth = 8;
    s.shoreWobble = 0; // a round shore, so heights at a radius are known
    return s;
}

TEST(TerrainShape, ABasinHasItsFloorRimAndRisingLand) {
    const TerrainShape s = lake();
    EXPECT_NEAR(terrainHeightAt(s, 0, 0), -1.5f, 1e-4f);           // the floor
    EXPECT_NEAR(terrainHeightAt(s, 10, -12), -1.5f, 1e-4f);        // still floor inside radius - shore width
    EXPECT_NEAR(terrainHeightAt(s, 30, 0), 0.0f, 1e-4f);           // the rim, where the water line goes
    EXPECT_NEAR(terrainHeightAt(s, 0, -30), 0.0f, 1e-4f);
    const float mid = terrainHeightAt(s, 26, 0);                    // on the shelf, between floor and rim
    EXPECT_GT(mid, -1.5f);
    EXPECT_LT(mid, 0.0f);
    // Away from the rim the land rises by the slope (hills average out over a ring).
    float sum = 0;
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) / 64 * 6.2832f;
        sum += terrainHeightAt(s, std::cos(a) * 50, std::sin(a) * 50);
    }
    EXPECT_NEAR(sum / 64, 20 * s.slope, 0.3f);
}

// Walking out from the middle of the lake, once the ground has come out of
// the water it stays out: a hollow on land below the rim's height would show
// the lake's surface (which lies at the rim's height) through the ground.
TEST(TerrainShape, LandBeyondTheShoreNeverSinksBackBelowTheWaterLine) {
    for (const float hills : {0.8f, 2.0f}) {
        for (const int seed : {1, 2, 3, 4, 5}) {
            TerrainShape s = lake();
            s.hillHeight = hills;
            s.hillScale = 22;
            s.slope = 0.04f;
            s.shoreWobble = 2.5f;
            s.seed = seed;
            int below = 0;
            for (int i = 0; i < 90; ++i) {
                const float a = static_cast<float>(i) / 90 * 6.2832f;
                bool ashore = false;
                for (float r = 0; r < 58; r += 0.25f) {
                    const float h = terrainHeightAt(s, std::cos(a) * r, std::sin(a) * r);
                    if (h > 0.0f) ashore = true;
                    else if (ashore) ++below;
                }
            }
            EXPECT_EQ(below, 0) << "hills " << hills << ", seed " << seed;
        }
    }
}

TEST(TerrainShape, WithoutABasinOnlyHillsRemainAndSeedsDiffer) {
    TerrainShape s;
    s.hillHeight = 2;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        const float h = terrainHeightAt(s, static_cast<float>(i % 20) * 9 - 90, static_cast<float>(i / 20) * 9 - 90);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    EXPECT_GE(lo, -2.0f);
    EXPECT_LE(hi, 2.0f);
    EXPECT_GT(hi - lo, 0.5f); // not flat
    TerrainShape other = s;
    other.seed = 2;
    EXPECT_NE(terrainHeightAt(s, 13, 27), terrainHeightAt(other, 13, 27));
    EXPECT_EQ(terrainHeightAt(s, 13, 27), terrainHeightAt(TerrainShape(s), 13, 27));
}

TEST(TerrainShape, ChunksMeetWithoutSeamsAndCountsAreClamped) {
    const TerrainShape s = lake();
    glm::vec2 c0, c1;
    const render::MeshData a = buildTerrainChunk(s, 0, 1, c0);
    const render::MeshData b = buildTerrainChunk(s, 1, 1, c1);
    EXPECT_FLOAT_EQ(c1.x - c0.x, 40.0f);
    EXPECT_EQ(a.triangleCount(), 2u * 12 * 12);
    // Vertices on the shared edge have the same world height in both chunks.
    int shared = 0;
    for (const render::Vertex& va : a.vertices)
        for (const render::Vertex& vb : b.vertices) {
            const glm::vec2 wa = glm::vec2(va.position.x, va.position.z) + c0;
            const glm::vec2 wb = glm::vec2(vb.position.x, vb.position.z) + c1;
            if (glm::length(wa - wb) < 1e-3f) {
                EXPECT_NEAR(va.position.y, vb.position.y, 1e-4f);
                EXPECT_EQ(va.colour, vb.colour);
                ++shared;
            }
        }
    EXPECT_EQ(shared, 13);

    TerrainShape huge = s;
    huge.chunks = 1000;
    huge.chunkCells = 100000;
    const TerrainShape c = huge.clamped();
    EXPECT_EQ(c.chunks, kMaxTerrainChunks);
    EXPECT_EQ(c.chunkCells, kMaxTerrainCells);
    EXPECT_NE(huge.key(), s.key());
    EXPECT_EQ(TerrainShape(s).key(), s.key());
}

// A far chunk on its coarse grid: fewer triangles covering the same square
// once, all facing up, and a border identical to the fine chunk's, so a fine
// neighbour meets it without a crack or a seam in the light.
TEST(TerrainShape, ACoarseChunkCoversTheSameGroundWithTheFineBorder) {
    const struct {
        int cells, coarse;
    } cases[] = {{12, 3}, {20, 5}, {16, 4}, {7, 1}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("chunk cells " + std::to_string(c.cells));
        TerrainShape s = lake();
        s.chunkCells = c.cells;
        s.hillHeight = 2.0f;
        EXPECT_EQ(coarseTerrainCells(s), c.coarse);
        glm::vec2 fineCentre, centre;
        const render::MeshData fine = buildTerrainChunk(s, 0, 1, fineCentre);
        const render::MeshData coarse = buildCoarseTerrainChunk(s, 0, 1, centre);
        if (c.coarse == 0) {
            EXPECT_TRUE(coarse.empty());
            continue;
        }
        EXPECT_EQ(centre, fineCentre);
        ASSERT_TRUE(coarse.indicesValid());
        EXPECT_LT(coarse.triangleCount(), fine.triangleCount() / 2);
        const float half = 20.0f; // 120 m in 3 chunks
        double area = 0;
        for (size_t t = 0; t < coarse.indices.size(); t += 3) {
            const glm::vec3 a = coarse.vertices[coarse.indices[t]].position, b = coarse.vertices[coarse.indices[t + 1]].position,
                            d = coarse.vertices[coarse.indices[t + 2]].position;
            const float up = glm::cross(b - a, d - a).y;
            EXPECT_GT(up, 0.0f) << "triangle " << t / 3 << " faces down or is degenerate";
            area += up * 0.5;
        }
        EXPECT_NEAR(area, 2 * half * 2 * half, 1e-2); // the square once: no holes, no overlaps
        for (const render::Vertex& v : coarse.vertices)
            EXPECT_NEAR(v.position.y, terrainHeightAt(s, v.position.x + centre.x, v.position.z + centre.y), 1e-4f);
        int border = 0;
        for (const render::Vertex& f : fine.vertices) {
            if (std::abs(f.position.x) < half - 1e-3f && std::abs(f.position.z) < half - 1e-3f) continue;
            ++border;
            bool found = false;
            for (const render::Vertex& v : coarse.vertices)
                if (v.position == f.position) {
                    found = true;
                    EXPECT_EQ(v.normal, f.normal);
                    EXPECT_EQ(v.colour, f.colour);
                    EXPECT_EQ(v.uv, f.uv);
                }
            EXPECT_TRUE(found) << "border vertex at " << f.position.x << ", " << f.position.z << " is missing";
        }
        EXPECT_EQ(border, 4 * c.cells);
    }
}

class TerrainTest : public testing::SceneGlTest {};

TEST_F(TerrainTest, DrawsOneItemPerChunkAtItsTransformAndSharesMeshes) {
    GameObject& o = world.createObject("Lake Basin");
    o.transform().setLocalPosition({5, -1, 0});
    auto* t = o.addComponent<Terrain>();
    static_cast<TerrainShape&>(*t) = lake();
    GameObject& o2 = world.createObject("Twin");
    auto* twin = o2.addComponent<Terrain>();
    static_cast<TerrainShape&>(*twin) = lake();
    frame();
    const auto& items = rs->lastFrame().items;
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items[0].material, rs->material("ground"));
    EXPECT_EQ(items[0].mesh, items[9].mesh); // the same shape is built once
    // Chunk (0, 0) sits at -40, -40 of the terrain, which stands at (5, -1, 0).
    EXPECT_EQ(glm::vec3(items[0].model[3]), glm::vec3(5 - 40, -1, -40));
    EXPECT_NEAR(t->sampleHeight({5, 100, 0}), -1 - 1.5f, 1e-4f);
    EXPECT_NEAR(t->sampleHeight({35, 0, 0}), -1.0f, 1e-4f);

    LogCapture log;
    t->material = "marble";
    frame();
    EXPECT_EQ(rs->lastFrame().items.size(), 9u);
    frame();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("Terrain on 'Lake Basin': field material: 'marble' is not one of"));
    t->material = "lit";
    t->seed = 5; // a new shape: its own meshes
    frame();
    ASSERT_EQ(rs->lastFrame().items.size(), 18u);
    EXPECT_NE(rs->lastFrame().items[0].mesh, rs->lastFrame().items[9].mesh);
    EXPECT_EQ(rs->lastFrame().items[0].material, rs->material("lit"));
    EXPECT_EQ(rs->lastFrame().items[9].material, rs->material("ground"));
}

TEST_F(TerrainTest, ChunksOfferTheirCoarseGridBeyondTheCoarseDistance) {
    auto* t = world.createObject("Lake Basin").addComponent<Terrain>();
    static_cast<TerrainShape&>(*t) = lake();
    t->coarseDistance = 55.0f;
    frame();
    const auto& items = rs->lastFrame().items;
    ASSERT_EQ(items.size(), 9u);
    for (const render::DrawItem& item : items) {
        ASSERT_NE(item.farMesh, nullptr);
        EXPECT_NE(item.farMesh, item.mesh);
        EXPECT_LT(item.farMesh->triangleCount(), item.mesh->triangleCount());
        EXPECT_EQ(item.farDistance, 55.0f);
    }
    t->coarseDistance = 0.0f; // the fine grid at any distance
    frame();
    for (const render::DrawItem& item : rs->lastFrame().items) EXPECT_EQ(item.farMesh, nullptr);
}

} // namespace
} // namespace engine
