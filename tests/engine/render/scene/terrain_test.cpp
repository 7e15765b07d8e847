#include "engine/render/scene/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/render_list.h"
#include "engine/render/scene/terrain_shape.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

// Three chunks across 120 units make each chunk 40 units wide. The floor ends at 30 - 8 = 22 units
// from the middle and the rim is at 30; the checks below rely on these numbers.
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
    // This point is about 15.6 units from the middle, well inside the 22 where the floor ends.
    EXPECT_NEAR(terrainHeightAt(s, 10, -12), -1.5f, 1e-4f);        // still floor inside radius - shore width
    EXPECT_NEAR(terrainHeightAt(s, 30, 0), 0.0f, 1e-4f);           // the rim, where the water line goes
    EXPECT_NEAR(terrainHeightAt(s, 0, -30), 0.0f, 1e-4f);
    const float mid = terrainHeightAt(s, 26, 0);                    // on the shelf, between floor and rim
    EXPECT_GT(mid, -1.5f);
    EXPECT_LT(mid, 0.0f);
    // Away from the rim the land rises by the slope (hills average out over a ring).
    float sum = 0;
    // Takes 64 points around a circle of radius 50, which is 20 units outside the rim, hence the
    // expected mean of 20 * slope. The tolerance covers what the hills leave over.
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
        // Walks a 20 by 20 grid in steps of 9, from -90 to 81 on both axes; i = 21 gives (-81,
        // -81).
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
            // Chunk vertices are relative to the chunk's centre, which the builder returns in its
            // last argument, so it is added back before comparing positions.
            const glm::vec2 wa = glm::vec2(va.position.x, va.position.z) + c0;
            const glm::vec2 wb = glm::vec2(vb.position.x, vb.position.z) + c1;
            if (glm::length(wa - wb) < 1e-3f) {
                EXPECT_NEAR(va.position.y, vb.position.y, 1e-4f);
                EXPECT_EQ(va.colour, vb.colour);
                ++shared;
            }
        }
    // An edge of 12 cells has 13 vertices. The count also proves that the loop compared something.
    EXPECT_EQ(shared, 13);

    TerrainShape huge = s;
    huge.chunks = 1000;
    huge.chunkCells = 100000;
    // clamped() returns a corrected copy; huge keeps its own values, so its key still differs
    // below.
    const TerrainShape c = huge.clamped();
    EXPECT_EQ(c.chunks, kMaxTerrainChunks);
    EXPECT_EQ(c.chunkCells, kMaxTerrainCells);
    EXPECT_NE(huge.key(), s.key());
    EXPECT_EQ(TerrainShape(s).key(), s.key());
}

// A chunk's mesh placed in the terrain's space, with the heights it covers
// on a vertical line: its ground's height where the line meets a ground
// triangle, the stretch a skirt (a vertical triangle the line lies in)
// hangs over.
struct Placed {
    const render::MeshData& mesh;
    glm::vec2 centre;

    glm::vec3 at(std::uint32_t i) const {
        return mesh.vertices[i].position + glm::vec3(centre.x, 0.0f, centre.y);
    }
    struct Cover {
        std::vector<glm::vec2> spans; // (low, high), the ground's as points
        float ground = -1e30f;        // the ground's height there
        float wallTop = -1e30f;       // the highest point of a skirt there
    };
    Cover coverAt(float x, float z) const {
        Cover cover;
        std::vector<glm::vec2>& spans = cover.spans;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 a = at(mesh.indices[t]), b = at(mesh.indices[t + 1]), c = at(mesh.indices[t + 2]);
            const glm::vec2 a2(a.x, a.z), b2(b.x, b.z), c2(c.x, c.z), p(x, z);
            const auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
            const float area = cross(b2 - a2, c2 - a2);
            if (std::abs(area) > 1e-6f) {
                const float u = cross(b2 - p, c2 - p) / area, v = cross(c2 - p, a2 - p) / area, w = 1.0f - u - v;
                if (u >= -1e-5f && v >= -1e-5f && w >= -1e-5f) {
                    const float y = u * a.y + v * b.y + w * c.y;
                    spans.push_back({y, y});
                    cover.ground = std::max(cover.ground, y);
                }
                continue;
            }
            // A wall: where the line crosses its three sides.
            float lo = 1e30f, hi = -1e30f;
            const glm::vec3 corners[] = {a, b, c};
            for (int e = 0; e < 3; ++e) {
                const glm::vec3 q0 = corners[e], q1 = corners[(e + 1) % 3];
                const glm::vec2 d(q1.x - q0.x, q1.z - q0.z);
                const float len = glm::length(d);
                if (len < 1e-6f) { // a vertical side
                    if (glm::length(glm::vec2(q0.x, q0.z) - p) < 1e-4f) {
                        lo = std::min({lo, q0.y, q1.y});
                        hi = std::max({hi, q0.y, q1.y});
                    }
                    continue;
                }
                const glm::vec2 rel = p - glm::vec2(q0.x, q0.z);
                if (std::abs(cross(d / len, rel)) > 1e-4f) continue; // the line is off this side
                const float f = glm::dot(rel, d) / (len * len);
                if (f < -1e-5f || f > 1.0f + 1e-5f) continue;
                const float y = q0.y + (q1.y - q0.y) * std::clamp(f, 0.0f, 1.0f);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            if (lo <= hi) {
                spans.push_back({lo, hi});
                cover.wallTop = std::max(cover.wallTop, hi);
            }
        }
        return cover;
    }
};

// Whether the spans together cover [from, to] without a hole wider than `slack`.
bool covers(std::vector<glm::vec2> spans, float from, float to, float slack) {
    std::sort(spans.begin(), spans.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    float reached = from;
    for (const glm::vec2& s : spans) {
        if (s.x > reached + slack) break;
        reached = std::max(reached, s.y);
    }
    return reached >= to - slack;
}

// A far chunk on its coarse grid: fewer triangles whose ground covers the
// same square once, facing up, on the ground's heights inside and at most a
// little above them on the border; the rest are skirts standing on the
// border, facing out of the chunk.
TEST(TerrainShape, ACoarseChunkCoversTheSameGroundAndHangsSkirtsAtItsBorder) {
    const struct {
        int cells, coarse;
    } cases[] = {{12, 3}, {20, 5}, {16, 4}, {10, 2}, {7, 1}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("chunk cells " + std::to_string(c.cells));
        TerrainShape s = lake();
        s.chunkCells = c.cells;
        s.hillHeight = 2.0f;
        s.shoreWobble = 2.5f;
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
        int skirts = 0;
        for (size_t t = 0; t < coarse.indices.size(); t += 3) {
            const glm::vec3 a = coarse.vertices[coarse.indices[t]].position, b = coarse.vertices[coarse.indices[t + 1]].position,
                            d = coarse.vertices[coarse.indices[t + 2]].position;
            const glm::vec3 n = glm::cross(b - a, d - a);
            if (std::abs(n.y) > 1e-6f) {
                EXPECT_GT(n.y, 0.0f) << "triangle " << t / 3 << " faces down";
                area += n.y * 0.5;
                continue;
            }
            ++skirts;
            // On one side of the border, facing out of it.
            const glm::vec3 mid = (a + b + d) / 3.0f;
            const glm::vec3 out = std::abs(mid.x) > std::abs(mid.z) ? glm::vec3(glm::sign(mid.x), 0, 0)
                                                                    : glm::vec3(0, 0, glm::sign(mid.z));
            for (const glm::vec3& p : {a, b, d}) EXPECT_NEAR(glm::dot(p, out), half, 1e-3f) << "skirt off the border";
            EXPECT_GT(glm::dot(n, out), 0.0f) << "skirt " << t / 3 << " faces into the chunk";
        }
        EXPECT_NEAR(area, 2 * half * 2 * half, 1e-2); // the square once: no holes, no overlaps
        EXPECT_GT(skirts, 0);
        float mostRaised = 0.0f;
        for (size_t i = 0; i < coarse.vertices.size(); ++i) {
            const glm::vec3 p = coarse.vertices[i].position;
            const float ground = terrainHeightAt(s, p.x + centre.x, p.z + centre.y);
            const bool border = std::abs(p.x) > half - 1e-3f || std::abs(p.z) > half - 1e-3f;
            if (!border) {
                EXPECT_NEAR(p.y, ground, 1e-4f);
                continue;
            }
            if (p.y < ground - 1e-4f) continue; // a skirt's foot
            mostRaised = std::max(mostRaised, p.y - ground);
        }
        EXPECT_LT(mostRaised, 0.5f * s.hillHeight); // a bulge between two coarse vertices, not a wall
    }
}

// Whatever grid each of two neighbours is drawn on (each camera picks its
// own by distance), along their shared edge every height between the two
// grounds is covered by one of them: nothing behind shows through. And no
// skirt stands above its own ground.
TEST(TerrainShape, NeighboursOnAnyTwoGridsLeaveNoGapAlongTheirEdge) {
    const struct {
        const char* what;
        int cells;
        float hills;
        int seed;
        float unseenBelow;
    } shapes[] = {{"rolling", 12, 0.8f, 1, -1e6f},
                  {"steep", 12, 2.5f, 2, -1e6f},
                  {"fine chunks", 20, 2.0f, 3, -1e6f},
                  {"odd", 7, 2.0f, 4, -1e6f},
                  {"a bed drawn as fans", 12, 0.8f, 5, 0.5f}};
    const struct {
        const char* what;
        int ax, az, bx, bz; // b lies after a along X or Z
    } pairs[] = {{"along X", 0, 1, 1, 1}, {"along Z", 1, 0, 1, 1}, {"at the lake", 1, 1, 2, 1}};
    for (const auto& shape : shapes) {
        TerrainShape s = lake();
        s.chunkCells = shape.cells;
        s.hillHeight = shape.hills;
        s.seed = shape.seed;
        s.shoreWobble = 2.5f;
        s.unseenBelow = shape.unseenBelow;
        for (const auto& pair : pairs) {
            glm::vec2 ca, cb;
            const render::MeshData fineA = buildTerrainChunk(s, pair.ax, pair.az, ca), coarseA = buildCoarseTerrainChunk(s, pair.ax, pair.az, ca);
            const render::MeshData fineB = buildTerrainChunk(s, pair.bx, pair.bz, cb), coarseB = buildCoarseTerrainChunk(s, pair.bx, pair.bz, cb);
            ASSERT_FALSE(coarseA.empty());
            const bool alongX = pair.bx != pair.ax;
            const float edge = alongX ? (ca.x + cb.x) * 0.5f : (ca.y + cb.y) * 0.5f;
            const float from = (alongX ? ca.y : ca.x) - 20.0f;
            const render::MeshData* levels[2][2] = {{&fineA, &coarseA}, {&fineB, &coarseB}};
            for (int la = 0; la < 2; ++la)
                for (int lb = 0; lb < 2; ++lb) {
                    SCOPED_TRACE(std::string(shape.what) + ", " + pair.what + ", " + (la ? "coarse" : "fine") + " by " +
                                 (lb ? "coarse" : "fine"));
                    const Placed a{*levels[0][la], ca}, b{*levels[1][lb], cb};
                    int holes = 0, walls = 0;
                    const int samples = 8 * shape.cells * 4;
                    for (int i = 0; i <= samples; ++i) {
                        const float along = from + 40.0f * static_cast<float>(i) / static_cast<float>(samples);
                        const float x = alongX ? edge : along, z = alongX ? along : edge;
                        const Placed::Cover pa = a.coverAt(x, z), pb = b.coverAt(x, z);
                        ASSERT_GT(pa.ground, -1e29f) << "no ground at " << x << ", " << z;
                        ASSERT_GT(pb.ground, -1e29f) << "no ground at " << x << ", " << z;
                        std::vector<glm::vec2> both = pa.spans;
                        both.insert(both.end(), pb.spans.begin(), pb.spans.end());
                        if (!covers(both, std::min(pa.ground, pb.ground), std::max(pa.ground, pb.ground), 1e-4f)) ++holes;
                        if (pa.wallTop > pa.ground + 1e-4f || pb.wallTop > pb.ground + 1e-4f) ++walls;
                    }
                    EXPECT_EQ(holes, 0);
                    EXPECT_EQ(walls, 0);
                }
        }
    }
}

// Under the water the bed is seen from nowhere but beneath the surface: a
// block of the fine grid wholly below unseenBelow is a fan of its border's
// vertices, which meets the cells and chunks around it vertex for vertex.
TEST(TerrainShape, BlocksWhollyBelowTheUnseenLevelAreFansOfTheirBorder) {
    TerrainShape s = lake();
    s.basinRadius = 40; // the floor lies flat within 32 m: the middle chunk is all floor
    s.chunkCells = 12;  // blocks of 6 cells: a fan of 24 triangles where the grid has 72
    const struct {
        const char* what;
        int cx, cz;
        float unseenBelow;
        int fans;
    } cases[] = {
        {"off", 1, 1, -1e6f, 0},
        {"the floor of the middle, all four blocks", 1, 1, -0.3f, 4},
        {"below the floor: none", 1, 1, -2.0f, 0},
        {"a chunk of land", 0, 0, -0.3f, 0},
        {"everything below", 0, 1, 100.0f, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.unseenBelow = c.unseenBelow;
        glm::vec2 centre;
        const render::MeshData mesh = buildTerrainChunk(s, c.cx, c.cz, centre);
        ASSERT_TRUE(mesh.indicesValid());
        EXPECT_EQ(mesh.triangleCount(), static_cast<size_t>(2 * 12 * 12 - c.fans * (72 - 24)));
        const float half = 20.0f;
        double area = 0;
        std::vector<char> used(mesh.vertices.size(), 0);
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                            d = mesh.vertices[mesh.indices[t + 2]].position;
            const float up = glm::cross(b - a, d - a).y;
            EXPECT_GT(up, 0.0f) << "triangle " << t / 3 << " faces down or is degenerate";
            area += up * 0.5;
            for (size_t j = t; j < t + 3; ++j) used[mesh.indices[j]] = 1;
        }
        EXPECT_NEAR(area, 2 * half * 2 * half, 1e-2); // the square once
        int border = 0;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const glm::vec3 p = mesh.vertices[i].position;
            if (!used[i]) continue;
            EXPECT_NEAR(p.y, terrainHeightAt(s, p.x + centre.x, p.z + centre.y), 1e-4f);
            border += std::abs(p.x) > half - 1e-3f || std::abs(p.z) > half - 1e-3f;
        }
        EXPECT_EQ(border, 4 * 12); // every vertex of the chunk's border is still drawn
    }
}

// 6 x 6 chunks of 40 m: the rim at 30 m runs through the middle four; 40 m
// out the land stands at least half a metre above the rim.
TerrainShape wideLake() {
    TerrainShape s = lake();
    s.size = {240, 240};
    s.chunks = 6;
    s.chunkCells = 8;
    s.hillHeight = 0.5f;
    s.slope = 0.1f;
    return s;
}

// The coarse grid blurs the band of sand along the waterline and moves the
// line by metres: chunks the shore runs through keep the fine grid.
TEST(TerrainShape, ChunksTheShoreRunsThroughAreTold) {
    const TerrainShape s = wideLake();
    int shores = 0;
    for (int cz = 0; cz < 6; ++cz)
        for (int cx = 0; cx < 6; ++cx) {
            const bool middle = (cx == 2 || cx == 3) && (cz == 2 || cz == 3);
            EXPECT_EQ(terrainChunkHasShore(s, cx, cz), middle) << "chunk " << cx << ", " << cz;
            shores += middle;
        }
    EXPECT_EQ(shores, 4);
    TerrainShape dry = s;
    dry.basinRadius = 0;
    dry.hillHeight = 0.1f; // hills about the rim's height: the band of sand is everywhere
    EXPECT_TRUE(terrainChunkHasShore(dry, 0, 0));
}

class TerrainTest : public testing::SceneGlTest {};

TEST_F(TerrainTest, DrawsOneItemPerChunkAtItsTransformAndSharesMeshes) {
    GameObject& o = world.createObject("Lake Basin");
    o.transform().setLocalPosition({5, -1, 0});
    auto* t = o.addComponent<Terrain>();
    // Assigns only the shape part of the component and leaves its other fields, such as material,
    // as they were.
    static_cast<TerrainShape&>(*t) = lake();
    GameObject& o2 = world.createObject("Twin");
    auto* twin = o2.addComponent<Terrain>();
    static_cast<TerrainShape&>(*twin) = lake();
    frame();
    const auto& items = rs->lastFrame().items;
    // Two terrains of 3 by 3 chunks: items 0 to 8 are the first one's and 9 to 17 the twin's.
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items[0].material, rs->material("ground"));
    EXPECT_EQ(items[0].mesh, items[9].mesh); // the same shape is built once
    // Chunk (0, 0) sits at -40, -40 of the terrain, which stands at (5, -1, 0).
    EXPECT_EQ(glm::vec3(items[0].model[3]), glm::vec3(5 - 40, -1, -40));
    // Takes a world position and ignores its height, here 100. x = 5 is the middle of the basin,
    // so the floor's -1.5 is added to the object's -1.
    EXPECT_NEAR(t->sampleHeight({5, 100, 0}), -1 - 1.5f, 1e-4f);
    EXPECT_NEAR(t->sampleHeight({35, 0, 0}), -1.0f, 1e-4f);

    LogCapture log;
    t->material = "marble";
    frame();
    // Only the terrain with the bad name drops out; the nine items left are the twin's.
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

TEST_F(TerrainTest, ChunksOfferTheirCoarseGridBeyondTheCoarseDistanceButAlongTheShore) {
    auto* t = world.createObject("Lake Basin").addComponent<Terrain>();
    static_cast<TerrainShape&>(*t) = wideLake();
    t->coarseDistance = 55.0f;
    frame();
    const auto& items = rs->lastFrame().items;
    ASSERT_EQ(items.size(), 36u);
    int shore = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const render::DrawItem& item = items[i];
        ASSERT_NE(item.farMesh, nullptr);
        EXPECT_NE(item.farMesh, item.mesh);
        EXPECT_LT(item.farMesh->triangleCount(), item.mesh->triangleCount());
        const int cx = static_cast<int>(i) % 6, cz = static_cast<int>(i) / 6;
        const bool middle = (cx == 2 || cx == 3) && (cz == 2 || cz == 3);
        // The shore's chunks: far meshes only for a camera that draws nothing else.
        EXPECT_EQ(item.farDistance, middle ? std::numeric_limits<float>::max() : 55.0f) << "chunk " << cx << ", " << cz;
        shore += middle;
    }
    EXPECT_EQ(shore, 4);
    t->coarseDistance = 0.0f; // the fine grid at any distance
    frame();
    for (const render::DrawItem& item : rs->lastFrame().items) EXPECT_EQ(item.farMesh, nullptr);
}

// What a camera draws of the terrain: the chunks in view, each on the grid
// its distance asks for (the shore's always fine), the rest culled.
TEST_F(TerrainTest, ACameraDrawsTheChunksInViewOnTheGridTheirDistanceAsksFor) {
    auto* t = world.createObject("Lake Basin").addComponent<Terrain>();
    static_cast<TerrainShape&>(*t) = wideLake();
    t->coarseDistance = 55.0f;
    GameObject& eye = world.createObject("Eye");
    Camera& cam = *eye.addComponent<Camera>();
    cam.fieldOfView = 20.0f;
    frame();
    const auto& items = rs->lastFrame().items;
    ASSERT_EQ(items.size(), 36u);
    const size_t fine = items[0].mesh->triangleCount();
    size_t allCoarse = 0; // of the 32 chunks away from the shore
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].farDistance != std::numeric_limits<float>::max()) allCoarse += items[i].farMesh->triangleCount();
    const struct {
        const char* what;
        glm::vec3 position, lookAt;
        float coarseDistance;
        size_t triangles;
        int culled;
    } cases[] = {
        {"over the lake, looking down: the shore's four", {0, 20, 0}, {0, 0, 0.01f}, 55.0f, 4 * fine, 32},
        {"high above: all, far ones coarse", {0, 700, 0}, {0, 0, 0.01f}, 55.0f, 4 * fine + allCoarse, 0},
        {"high above, never coarse", {0, 700, 0}, {0, 0, 0.01f}, 0.0f, 36 * fine, 0},
        {"over a corner, looking down: its own chunk, near", {-100, 20, -100}, {-100, 0, -99.99f}, 55.0f, fine, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t->coarseDistance = c.coarseDistance;
        eye.transform().setPosition(c.position);
        eye.transform().lookAt(c.lookAt);
        frame();
        const render::RenderStats& st = rs->stats().renderer;
        EXPECT_EQ(st.triangles, c.triangles);
        EXPECT_EQ(st.culledByFrustum, c.culled);
    }
}

} // namespace
} // namespace engine
