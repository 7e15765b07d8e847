#include "engine/render/model_file.h"

#include <filesystem>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "engine/core/log.h"
#include "tests/engine/render/mesh_checks.h"

namespace engine::render {
namespace {

constexpr const char* kTwoMaterials = R"({
  "name": "post",
  "parts": [
    { "name": "pole", "shape": "cylinder", "radius": 0.1, "height": 2, "segments": 6,
      "offset": [0, 1, 0], "colour": "#ff0000" },
    { "name": "cap", "shape": "box", "size": [0.4, 0.1, 0.4], "position": [0, 2.05, 0],
      "colour": [0, 0, 1], "material": "metal" },
    { "name": "lamp", "shape": "sphere", "radius": 0.1, "segments": 6, "rings": 4,
      "position": [0.5, 1.5, 0], "mirror": "x" }
  ]
})";

TEST(ModelFile, BakesPartsIntoOneMeshPerMaterialWithTheirColours) {
    // The pole and the lamp name no material and land in "lit", the default; the pole comes first
    // in the file, so that batch comes first.
    const ModelLoadResult r = parseModel(kTwoMaterials, "post.json");
    ASSERT_TRUE(r) << r.error;
    const ModelData& m = *r.model;
    EXPECT_EQ(m.name, "post");
    ASSERT_EQ(m.batches.size(), 2u);
    EXPECT_EQ(m.batches[0].material, "lit");
    EXPECT_EQ(m.batches[1].material, "metal");
    EXPECT_EQ(m.partCount, 4u); // the mirrored lamp counts twice
    // pole (6 sides, 2 caps) + two lamps (2 * 6 * 3 each) in "lit"; the cap box in "metal".
    EXPECT_EQ(m.batches[0].mesh.triangleCount(), 6u * 2 + 6u * 2 + 2u * (2 * 6 * 3));
    EXPECT_EQ(m.batches[1].mesh.triangleCount(), 12u);
    // Part colours are baked into the vertices as bytes: the array [0, 0, 1] and the text
    // "#ff0000" both end up as 0 to 255 with full alpha.
    EXPECT_EQ(m.batches[1].mesh.vertices.front().colour, glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(m.batches[0].mesh.vertices.front().colour, glm::u8vec4(255, 0, 0, 255));
    // The offset stands the pole on the origin; the mirror puts a lamp on each side.
    const Bounds b = m.bounds();
    // The pole is 2 high and centred, so the offset of 1 makes it span 0 to 2. The cap is centred
    // at 2.05 and 0.1 high, so it ends at 2.1. The lamp reaches 0.5 + 0.1 = 0.6 along x, and its
    // mirror image reaches -0.6.
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 2.1f, 1e-5f);
    EXPECT_NEAR(b.min.x, -0.6f, 1e-5f);
    EXPECT_NEAR(b.max.x, 0.6f, 1e-5f);
    // Baking must leave the cap closed, with each edge shared by two triangles that agree on
    // winding.
    EXPECT_EQ(testing::closedSurfaceFault(m.batches[1].mesh), "");
}

TEST(ModelFile, ScatterIsReproducibleAndStaysWithinItsRadius) {
    // The offset puts the blade's base at y = 0, so scaling and tilting leave the base on the
    // ground.
    constexpr const char* kScatter = R"({ "parts": [ { "name": "blade", "shape": "cone", "radius": 0.01,
        "height": 1, "segments": 3, "caps": false, "offset": [0, 0.5, 0],
        "scatter": { "count": 12, "radius": 0.5, "seed": 4, "scale": [0.5, 1.0], "tilt": 10 } } ] })";
    // The labels differ on purpose: they may show up in messages but must not affect the scatter.
    const ModelLoadResult a = parseModel(kScatter, "a"), b = parseModel(kScatter, "b");
    ASSERT_TRUE(a && b) << a.error << b.error;
    EXPECT_EQ(a.model->partCount, 12u);
    // The sizes are asserted first because the loop below indexes both lists with one counter.
    ASSERT_EQ(a.model->batches[0].mesh.vertices.size(), b.model->batches[0].mesh.vertices.size());
    for (size_t i = 0; i < a.model->batches[0].mesh.vertices.size(); ++i)
        EXPECT_EQ(a.model->batches[0].mesh.vertices[i].position, b.model->batches[0].mesh.vertices[i].position);
    // The widest reach allowed is 0.5 + sin(10 degrees) + 0.02, about 0.69; the 0.02 leaves room
    // for the blade's own radius of 0.01.
    const Bounds bounds = a.model->bounds();
    // Bases within 0.5 of the axis, tips leaning at most 10 degrees, heights 0.5..1.
    EXPECT_LE(glm::max(glm::abs(bounds.min.x), glm::abs(bounds.max.x)), 0.5f + std::sin(glm::radians(10.0f)) + 0.02f);
    // A tilted base dips slightly below the ground, by about 0.01 * sin(10 degrees) = 0.002, hence
    // the small allowance.
    EXPECT_GE(bounds.min.y, -0.01f);
    EXPECT_LE(bounds.max.y, 1.0f + 1e-4f);
    // Even if every blade drew the smallest scale and the full tilt, the tallest tip would reach
    // 0.5 * cos(10 degrees), about 0.49.
    EXPECT_GE(bounds.max.y, 0.5f * std::cos(glm::radians(10.0f)));
    // The 9 is the length of the text being replaced. The spacing has to match the JSON above
    // exactly, because a failed find would make replace throw.
    const std::string otherSeed = std::string(kScatter).replace(std::string(kScatter).find("\"seed\": 4"), 9, "\"seed\": 5");
    const ModelLoadResult c = parseModel(otherSeed, "c");
    ASSERT_TRUE(c) << c.error;
    EXPECT_NE(c.model->batches[0].mesh.vertices[0].position, a.model->batches[0].mesh.vertices[0].position);
}

// The far version of a model: the same materials in the same order, fewer
// sides and copies, about the same size (a far copy culled by the near one's
// bounds must not stick out of them).
TEST(ModelFile, ALowerDetailKeepsTheBatchesAndOutlineWithFewerTriangles) {
    constexpr const char* kClump = R"({ "parts": [
        { "name": "blade", "shape": "cone", "radius": 0.02, "height": 1, "segments": 3, "caps": false,
          "offset": [0, 0.5, 0], "material": "reed",
          "scatter": { "count": 12, "radius": 0.5, "seed": 4, "scale": [0.5, 1.0], "tilt": 10 } },
        { "name": "head", "shape": "sphere", "radius": 0.3, "segments": 12, "rings": 8, "position": [0, 1, 0] },
        { "name": "post", "shape": "cylinder", "radius": 0.05, "height": 1, "segments": 5, "material": "reed" } ] })";
    const ModelLoadResult full = parseModel(kClump, "clump");
    ASSERT_TRUE(full) << full.error;
    const struct {
        float detail;
        size_t parts;      // copies of all parts
        size_t headTriangles;
    } cases[] = {
        {1.0f, 14, full.model->batches[1].mesh.triangleCount()},
        {0.5f, 10, 6 * 4 * 2 - 2 * 6}, // 12 x 8 halved; 12 blades x 0.71 = 8 left
        {0.1f, 6, 6 * 4 * 2 - 2 * 6},  // never below 6 x 4 for a sphere, 3 sides, 4 of 12 blades
        {0.0f, 3, 6 * 4 * 2 - 2 * 6},  // one of each at least
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("detail " + std::to_string(c.detail));
        const ModelLoadResult r = parseModel(kClump, "clump", c.detail);
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.model->batches.size(), 2u);
        EXPECT_EQ(r.model->batches[0].material, "reed");
        EXPECT_EQ(r.model->batches[1].material, "lit");
        EXPECT_EQ(r.model->partCount, c.parts);
        EXPECT_EQ(r.model->batches[1].mesh.triangleCount(), c.headTriangles);
        if (c.detail < 1.0f) {
            EXPECT_LT(r.model->triangleCount(), full.model->triangleCount());
        }
        const Bounds a = full.model->bounds(), b = r.model->bounds();
        EXPECT_LE(b.max.y, a.max.y + 1e-4f);
        EXPECT_GE(b.max.y, a.max.y - 0.05f); // the head's top stays (rings include the poles)
        EXPECT_LE(b.radius(), a.radius() * 1.05f);
        EXPECT_GE(b.radius(), a.radius() * 0.8f);
    }
    // The copies kept are the first ones, standing where they did at full detail.
    const ModelLoadResult half = parseModel(kClump, "clump", 0.5f);
    const std::vector<Vertex>& nearBlades = full.model->batches[0].mesh.vertices;
    const std::vector<Vertex>& farBlades = half.model->batches[0].mesh.vertices;
    ASSERT_GT(farBlades.size(), 0u);
    // A cone's tip is its first vertex (the lathe's top row comes first), on
    // the blade's axis, where widening does not move it.
    const size_t perBlade = 2 * (3 + 1); // two rows of three sides and the seam
    for (size_t blade = 0; blade < 8; ++blade)
        EXPECT_LT(glm::length(farBlades[blade * perBlade].position - nearBlades[blade * perBlade].position), 1e-5f)
            << "blade " << blade;
}

struct BadModel {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string json;
    std::string message; // expected in the error, which starts with "bad.json: "
};

class BadModels : public ::testing::TestWithParam<BadModel> {};

TEST_P(BadModels, AreRefusedWithTheFileAndPartNamed) {
    const ModelLoadResult r = parseModel(GetParam().json, "bad.json");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.model.has_value());
    // rfind with position 0 can match only at the start, so this tests for the prefix without
    // searching the rest of the text.
    EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    // Only part of the message has to match, so rows can stop early, as the ones listing the
    // allowed fields do.
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// Each row has one mistake. Parts are numbered from 1 and named when they have a name, which is
// why the "bill" row puts a good box first: the error has to say #2. The limits are written out in
// the messages, such as 3 to 64 segments and 1 to 256 scattered copies, so changing a limit means
// changing its row. The last row nests 70 arrays inside the outer object, past the limit of 64
// levels.
INSTANTIATE_TEST_SUITE_P(
    ModelFile, BadModels,
    ::testing::Values(
        BadModel{"not_json", "{ \"parts\": [ ", "not valid JSON"},
        BadModel{"not_an_object", "[1, 2]", "bad.json: the top level must be an object, got an array"},
        BadModel{"no_parts", "{ \"name\": \"x\" }", "field \"parts\": must be a non-empty array"},
        BadModel{"empty_parts", "{ \"parts\": [] }", "field \"parts\": must be a non-empty array"},
        BadModel{"unknown_top_field", "{ \"parts\": [{\"shape\": \"box\"}], \"colour\": 1 }", "field \"colour\": unknown field (expected one of: name, parts)"},
        BadModel{"part_not_object", "{ \"parts\": [ 3 ] }", "bad.json: part #1: must be an object"},
        BadModel{"missing_shape", "{ \"parts\": [ { \"name\": \"wing\" } ] }", "part \"wing\" (#1), field \"shape\": missing (required)"},
        BadModel{"unknown_shape",
                 "{ \"parts\": [ {\"shape\": \"box\"}, { \"name\": \"bill\", \"shape\": \"pyramid\" } ] }",
                 "part \"bill\" (#2), field \"shape\": unknown shape \"pyramid\""},
        BadModel{"misspelt_field", "{ \"parts\": [ { \"name\": \"head\", \"shape\": \"sphere\", \"radus\": 1 } ] }",
                 "part \"head\" (#1), field \"radus\": unknown field (sphere parts take: radius, segments, rings"},
        BadModel{"negative_radius", "{ \"parts\": [ { \"name\": \"head\", \"shape\": \"sphere\", \"radius\": -1 } ] }",
                 "part \"head\" (#1), field \"radius\": must be above 0"},
        BadModel{"radius_as_text", "{ \"parts\": [ { \"name\": \"head\", \"shape\": \"sphere\", \"radius\": \"big\" } ] }",
                 "field \"radius\": expected a number, got a string"},
        BadModel{"too_many_segments", "{ \"parts\": [ { \"name\": \"body\", \"shape\": \"sphere\", \"segments\": 5000 } ] }",
                 "part \"body\" (#1), field \"segments\": must be a whole number from 3 to 64, got 5000"},
        BadModel{"fractional_segments", "{ \"parts\": [ { \"shape\": \"cylinder\", \"segments\": 6.5 } ] }",
                 "field \"segments\": expected a whole number, got 6.5"},
        BadModel{"short_position", "{ \"parts\": [ { \"shape\": \"box\", \"position\": [1, 2] } ] }",
                 "field \"position\": must be an array of 3 numbers"},
        BadModel{"bad_hex_colour", "{ \"parts\": [ { \"name\": \"tail\", \"shape\": \"box\", \"colour\": \"#12345z\" } ] }",
                 "part \"tail\" (#1), field \"colour\": must look like \"#rrggbb\""},
        BadModel{"colour_out_of_range", "{ \"parts\": [ { \"shape\": \"box\", \"colour\": [2, 0, 0] } ] }",
                 "field \"colour\": must be between 0 and 1, got 2"},
        BadModel{"zero_scale", "{ \"parts\": [ { \"shape\": \"box\", \"scale\": [1, 0, 1] } ] }",
                 "field \"scale\": must not hold 0"},
        BadModel{"bad_mirror", "{ \"parts\": [ { \"shape\": \"box\", \"mirror\": \"w\" } ] }",
                 "field \"mirror\": must be \"x\", \"y\" or \"z\""},
        BadModel{"huge_scatter", "{ \"parts\": [ { \"shape\": \"box\", \"scatter\": { \"count\": 100000 } } ] }",
                 "field \"count\": must be a whole number from 1 to 256"},
        BadModel{"scatter_typo", "{ \"parts\": [ { \"shape\": \"box\", \"scatter\": { \"cont\": 3 } } ] }",
                 "field \"cont\": unknown field (scatter takes: count"},
        BadModel{"cylinder_without_radius",
                 "{ \"parts\": [ { \"shape\": \"cylinder\", \"radiusTop\": 0, \"radiusBottom\": 0 } ] }",
                 "a cylinder needs radiusBottom or radiusTop above 0"},
        BadModel{"deep_nesting", "{ \"parts\": " + std::string(70, '[') + "1" + std::string(70, ']') + " }", "bad.json: nested more than 64 levels deep"}),
    [](const ::testing::TestParamInfo<BadModel>& info) { return std::string(info.param.name); });

TEST(ModelFile, LoadingABadFileLogsTheErrorWithItsPath) {
    const std::filesystem::path path = std::filesystem::path(REEDWATER_TEST_BIN_DIR) / "broken_model.json";
    {
        // The inner block closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(path);
        out << "{ \"parts\": [ { \"name\": \"wing\", \"shape\": \"sphere\", \"rings\": 1 } ] }";
    }
    LogCapture log;
    const ModelLoadResult r = loadModelFile(path.string());
    EXPECT_FALSE(r);
    const std::string expected =
        path.string() + ": part \"wing\" (#1), field \"rings\": must be a whole number from 2 to 64, got 1";
    EXPECT_EQ(r.error, expected);
    // The returned error and the log line are the same text, and it is logged exactly once.
    EXPECT_EQ(log.count(expected), 1u);
    std::filesystem::remove(path);
}

TEST(ModelFile, AMissingFileIsReportedNotThrown) {
    LogCapture log;
    const ModelLoadResult r = loadModelFile("/no/such/dir/duck.json");
    EXPECT_FALSE(r);
    // A missing file takes the same route as a bad one: the path comes first in the error, and the
    // caller gets a result that tests false.
    EXPECT_EQ(r.error, "/no/such/dir/duck.json: no such file");
    EXPECT_EQ(log.count(r.error), 1u);
}

// The game's own models: all load, stay cheap for the software rasteriser,
// and use only the materials the scenes provide.
TEST(ContentModels, LoadWithinTheirTriangleBudgets) {
    struct Budget {
        const char* file;
        size_t maxTriangles;
    };
    // These are upper limits, not exact counts, so a model can change freely below its number. A
    // new content model is covered only once it has a row here.
    const Budget budgets[] = {{"duck", 800},          {"duck_flying", 800}, {"reeds", 400},
                              {"tree_pine", 200},     {"tree_broadleaf", 600}, {"water", 64},
                              {"lily_pads", 500},     {"rock", 200}};
    for (const Budget& b : budgets) {
        const std::string path = std::string(REEDWATER_CONTENT_DIR) + "/models/" + b.file + ".json";
        const ModelLoadResult r = loadModelFile(path);
        ASSERT_TRUE(r) << r.error;
        EXPECT_GT(r.model->triangleCount(), 0u) << b.file;
        EXPECT_LE(r.model->triangleCount(), b.maxTriangles) << b.file;
        for (const ModelBatch& batch : r.model->batches) {
            // A model that uses any other material name fails here, so a new material has to be
            // added to this list as well as to the scenes.
            EXPECT_TRUE(batch.material == "lit" || batch.material == "reed" || batch.material == "leaves" ||
                        batch.material == "water")
                << b.file << " uses material " << batch.material;
            // The assert ends the test at the first bad normal, where an expect would print a line
            // for every bad vertex in the model.
            for (const Vertex& v : batch.mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << b.file;
        }
    }
}

// A far model drawn in place of a near one beyond a scatter's or a renderer's far distance
// (and a distant one in place of the far, or of the near where that is what it
// stands in for) must be the same thing seen from afar: the same materials (a
// part whose material the far model lacks stays at full cost), at most half
// the triangles, and about the same bounds (the renderer culls and picks the
// mesh by the near one's).
TEST(ContentModels, FarModelsStandInForTheirNearOnes) {
    const std::pair<const char*, const char*> pairs[] = {{"reeds", "reeds_far"},
                                                         {"reeds_far", "reeds_distant"},
                                                         {"duck", "duck_far"},
                                                         {"lily_pads", "lily_pads_far"},
                                                         {"tree_broadleaf", "tree_broadleaf_far"},
                                                         {"tree_broadleaf", "tree_broadleaf_distant"},
                                                         {"tree_pine", "tree_pine_distant"}};
    for (const auto& [nearName, farName] : pairs) {
        SCOPED_TRACE(farName);
        const std::string dir = std::string(REEDWATER_CONTENT_DIR) + "/models/";
        const ModelLoadResult near = loadModelFile(dir + nearName + ".json");
        const ModelLoadResult far = loadModelFile(dir + farName + ".json");
        ASSERT_TRUE(near && far) << near.error << far.error;
        ASSERT_EQ(far.model->batches.size(), near.model->batches.size());
        for (size_t i = 0; i < near.model->batches.size(); ++i)
            EXPECT_EQ(far.model->batches[i].material, near.model->batches[i].material);
        EXPECT_LE(2 * far.model->triangleCount(), near.model->triangleCount());
        const Bounds n = near.model->bounds(), f = far.model->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(f.min[axis], n.min[axis], 0.15f * n.size()[axis]) << "axis " << axis;
            EXPECT_NEAR(f.max[axis], n.max[axis], 0.15f * n.size()[axis]) << "axis " << axis;
        }
    }
}

TEST(ContentModels, TheDuckHasItsPartsInTheirPlaces) {
    const ModelLoadResult r = loadModelFile(std::string(REEDWATER_CONTENT_DIR) + "/models/duck.json");
    ASSERT_TRUE(r) << r.error;
    const Bounds b = r.model->bounds();
    // About half a metre long, facing forward, -Z (the bill's tip is the front), symmetric, afloat at y = 0.
    EXPECT_GT(b.size().z, 0.45f);
    EXPECT_LT(b.size().z, 0.7f);
    EXPECT_NEAR(b.min.x, -b.max.x, 1e-3f);
    // Forward is -Z, so the front lies at min.z; the bill has to reach farther from the origin
    // than the tail does.
    EXPECT_GT(-b.min.z, b.max.z);
    // Part of the body lies below y = 0, the height of the water surface.
    EXPECT_LT(b.min.y, 0.0f);
    // Several colours: a drake is not one grey blob.
    std::set<std::uint32_t> colours;
    for (const ModelBatch& batch : r.model->batches)
        for (const Vertex& v : batch.mesh.vertices)
            colours.insert(v.colour.r | v.colour.g << 8 | v.colour.b << 16);
    EXPECT_GE(colours.size(), 6u);
}

} // namespace
} // namespace engine::render
