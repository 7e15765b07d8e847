/*
 * Checks the mesh builders on the CPU, with no window or GL context. Closed shapes share one
 * parameterised test, which runs a table of builders through the same topology, bounds, normal and
 * winding checks. Planes, terrain and the open cylinder are not closed, so they have tests of
 * their own with hand-worked counts and slopes. The last tests append meshes through mirroring and
 * stretching matrices, where winding and normals need more than a plain transform of the
 * positions.
 */
#include "engine/render/primitives.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "tests/engine/render/mesh_checks.h"

namespace engine::render {
namespace {

using testing::closedSurfaceFault;
using testing::faceNormal;

// One row of the table. The builder is stored as a callable, so the mesh is made inside the test
// body and a failure there is reported under the shape's name.
struct ClosedShape {
    const char* name;
    std::function<MeshData()> make;
    size_t triangles;
    glm::vec3 max;              // bounds are -max..max unless `min` says otherwise
    // Zero stands for "not given", so a shape whose lowest corner really is the origin cannot be
    // described here.
    glm::vec3 min = glm::vec3(0.0f);
};

class ClosedShapes : public ::testing::TestWithParam<ClosedShape> {};

TEST_P(ClosedShapes, AreClosedOutwardFacingWithUnitNormalsAndExpectedBounds) {
    const ClosedShape& shape = GetParam();
    const MeshData mesh = shape.make();
    // Has to stop the test on failure: the loops below use the indices to look up vertices
    // unchecked.
    ASSERT_TRUE(mesh.indicesValid());
    EXPECT_EQ(mesh.triangleCount(), shape.triangles);
    // The helper returns a description of the fault, so an empty string means closed and a failure
    // prints the reason.
    EXPECT_EQ(closedSurfaceFault(mesh), "");

    const Bounds b = mesh.bounds();
    for (int axis = 0; axis < 3; ++axis) {
        // The coarsest sphere needs its own low corner: three segments put vertices at x = 1 and x
        // = -0.5, so its bounds are not symmetric in X.
        const glm::vec3 low = shape.min == glm::vec3(0.0f) ? -shape.max : shape.min;
        EXPECT_NEAR(b.min[axis], low[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], shape.max[axis], 1e-4f) << "axis " << axis;
    }
    for (const Vertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.x, 1.0f);
        EXPECT_GE(v.uv.y, 0.0f);
        EXPECT_LE(v.uv.y, 1.0f);
    }
    // Convex shapes around the origin: every face points away from the centre,
    // and its vertex normals lean the same way as the face.
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const glm::vec3 n = faceNormal(mesh, t);
        ASSERT_GT(glm::length(n), 0.0f) << "triangle " << t << " has no area";
        // Only the sign of the dot product matters, so the normal's length is irrelevant once it
        // is known not to be zero.
        const glm::vec3 centroid = (mesh.vertices[mesh.indices[t * 3]].position +
                                    mesh.vertices[mesh.indices[t * 3 + 1]].position +
                                    mesh.vertices[mesh.indices[t * 3 + 2]].position) / 3.0f;
        EXPECT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << t << " faces inwards";
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(n, mesh.vertices[mesh.indices[t * 3 + k]].normal), 0.0f) << "triangle " << t;
    }
}

// Triangle counts follow from bands times segments, where a band touching a pole has one triangle
// per segment instead of two. The sphere has 8 bands of 12: 12 * (2 * 8 - 2) = 168. The capsule
// has 3 bands per cap and one straight band, 8 * (2 * 7 - 2) = 96, or 80 without the straight one.
// Its height includes the caps, so 0.2 with radius 0.5 is raised to 1.0. A zero radius at one end
// of a cylinder drops that cap and halves the side triangles.
INSTANTIATE_TEST_SUITE_P(
    Primitives, ClosedShapes,
    ::testing::Values(
        ClosedShape{"box", [] { return makeBox({1, 2, 3}); }, 12, {0.5f, 1.0f, 1.5f}},
        ClosedShape{"negative_box", [] { return makeBox({-1, 2, 3}); }, 12, {0.5f, 1.0f, 1.5f}},
        ClosedShape{"sphere", [] { return makeSphere(2.0f, 12, 8); }, 2 * 12 * 7, {2, 2, 2}},
        // Raised to 3 segments and 2 rings: a triangle-section double pyramid.
        ClosedShape{"coarsest_sphere", [] { return makeSphere(1.0f, 1, 1); }, 2 * 3 * 1, {1.0f, 1.0f, 0.8660254f},
                    {-0.5f, -1.0f, -0.8660254f}},
        ClosedShape{"capsule", [] { return makeCapsule(0.5f, 3.0f, 8, 3); }, 8 * (2 * 7 - 2), {0.5f, 1.5f, 0.5f}},
        ClosedShape{"capsule_without_straight_part", [] { return makeCapsule(0.5f, 1.0f, 8, 3); }, 8 * (2 * 6 - 2),
                    {0.5f, 0.5f, 0.5f}},
        ClosedShape{"capsule_shorter_than_its_caps", [] { return makeCapsule(0.5f, 0.2f, 8, 3); }, 8 * (2 * 6 - 2),
                    {0.5f, 0.5f, 0.5f}},
        ClosedShape{"cylinder", [] { return makeCylinder(1.0f, 1.0f, 2.0f, 8, true); }, 8 * 2 + 8 * 2, {1, 1, 1}},
        ClosedShape{"truncated_cone", [] { return makeCylinder(1.0f, 0.5f, 2.0f, 8, true); }, 8 * 2 + 8 * 2, {1, 1, 1}},
        ClosedShape{"cone", [] { return makeCylinder(1.0f, 0.0f, 2.0f, 8, true); }, 8 + 8, {1, 1, 1}},
        ClosedShape{"upside_down_cone", [] { return makeCylinder(0.0f, 1.0f, 2.0f, 8, true); }, 8 + 8, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ClosedShape>& info) { return std::string(info.param.name); });

TEST(Primitives, OpenCylinderHasOnlyItsSides) {
    const MeshData open = makeCylinder(0.5f, 0.5f, 1.0f, 6, false);
    EXPECT_EQ(open.triangleCount(), 12u);
    // Also shows that the closedness check does report something when a surface has open edges.
    EXPECT_NE(closedSurfaceFault(open), "");
}

TEST(Primitives, PlaneFacesUpWithTheRequestedCells) {
    const MeshData plane = makePlane({4.0f, 2.0f}, {4, 3});
    EXPECT_EQ(plane.triangleCount(), 4u * 3u * 2u);
    // Neighbouring cells share vertices: 4 by 3 cells need 5 by 4 grid points.
    EXPECT_EQ(plane.vertices.size(), 5u * 4u);
    for (size_t t = 0; t < plane.triangleCount(); ++t) EXPECT_GT(faceNormal(plane, t).y, 0.0f);
    const Bounds b = plane.bounds();
    EXPECT_EQ(b.min, glm::vec3(-2.0f, 0.0f, -1.0f));
    EXPECT_EQ(b.max, glm::vec3(2.0f, 0.0f, 1.0f));
}

TEST(Terrain, FromAFunctionFollowsItsHeightsAndSlopes) {
    // A ramp rising 0.5 per unit along X, plus a step in Z that changes nothing of the slope in X.
    auto height = [](float x, float z) { return 0.5f * x + (z > 0.0f ? 1.0f : 0.0f); };
    const MeshData terrain = makeTerrain(height, {8.0f, 8.0f}, {8, 4});
    ASSERT_EQ(terrain.vertices.size(), 9u * 5u);
    EXPECT_EQ(terrain.triangleCount(), 8u * 4u * 2u);
    for (const Vertex& v : terrain.vertices) EXPECT_FLOAT_EQ(v.position.y, height(v.position.x, v.position.z));
    // A height field's normal is (-dh/dx, 1, -dh/dz) normalised, here with a slope of 0.5 in X and
    // none in Z.
    const glm::vec3 rampNormal = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.0f));
    // Vertex 9 * 0 + 4 sits at z = -4 (far from the step), x = 0.
    EXPECT_NEAR(glm::dot(terrain.vertices[4].normal, rampNormal), 1.0f, 1e-5f);
    for (size_t t = 0; t < terrain.triangleCount(); ++t) EXPECT_GT(faceNormal(terrain, t).y, 0.0f);
}

TEST(Terrain, FromSamplesPlacesEachSampleOnTheGrid) {
    const std::vector<float> heights = {0, 1, 2,  //
                                        3, 4, 5};
    // Samples run along X first, then Z. Three across 4 units and two across 2 units both give a
    // spacing of 2, centred on the origin.
    const MeshData terrain = makeTerrain(heights, {3, 2}, {4.0f, 2.0f});
    ASSERT_EQ(terrain.vertices.size(), 6u);
    EXPECT_EQ(terrain.triangleCount(), 4u);
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_FLOAT_EQ(terrain.vertices[i].position.y, heights[i]);
    EXPECT_EQ(terrain.vertices[0].position, glm::vec3(-2.0f, 0.0f, -1.0f));
    EXPECT_EQ(terrain.vertices[5].position, glm::vec3(2.0f, 5.0f, 1.0f));
    // Rises 1 per 2 units in X and 3 per 2 units in Z everywhere.
    const glm::vec3 n = glm::normalize(glm::vec3(-0.5f, 1.0f, -1.5f));
    for (const Vertex& v : terrain.vertices) EXPECT_NEAR(glm::dot(v.normal, n), 1.0f, 1e-5f);
}

TEST(Terrain, FromTooFewSamplesIsEmptyAndSaysWhy) {
    // Must exist before the call whose message it is to catch.
    LogCapture log;
    const std::vector<float> heights = {0, 1, 2};
    EXPECT_TRUE(makeTerrain(heights, {2, 2}, {1.0f, 1.0f}).empty());
    EXPECT_TRUE(log.contains("terrain: needs at least 2x2 samples and 2x2 heights, got 3"));
    // Three samples do match 3x1, but a single row encloses no cells.
    EXPECT_TRUE(makeTerrain(heights, {3, 1}, {1.0f, 1.0f}).empty());
}

TEST(MeshData, AppendingThroughAMirrorKeepsFacesOutward) {
    MeshData merged;
    const MeshData box = makeBox({1, 1, 1});
    merged.append(box, glm::translate(glm::mat4(1.0f), {2, 0, 0}), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    // The box is moved to x = 2 and then mirrored to x = -2. A mirror reverses winding, so append
    // has to swap each triangle's order to keep it facing outward.
    merged.append(box, glm::scale(glm::mat4(1.0f), {-1, 1, 1}) * glm::translate(glm::mat4(1.0f), {2, 0, 0}));
    ASSERT_EQ(merged.triangleCount(), 24u);
    EXPECT_EQ(closedSurfaceFault(merged), "");
    for (size_t t = 0; t < merged.triangleCount(); ++t) {
        const glm::vec3 centre(t < 12 ? 2.0f : -2.0f, 0.0f, 0.0f);
        const glm::vec3 p = merged.vertices[merged.indices[t * 3]].position;
        // Each box is convex about its own centre, and any one corner will do because the whole
        // face lies in one plane.
        EXPECT_GT(glm::dot(faceNormal(merged, t), p - centre), 0.0f) << "triangle " << t;
    }
    EXPECT_EQ(merged.vertices[0].colour, glm::u8vec4(255, 128, 0, 255));
    // Relies on vertex 30 belonging to the second box, which was appended without a tint and stays
    // white.
    EXPECT_EQ(merged.vertices[30].colour, glm::u8vec4(255, 255, 255, 255));
}

TEST(MeshData, NonUniformScaleKeepsNormalsPerpendicular) {
    MeshData merged;
    merged.append(makeSphere(1.0f, 8, 6), glm::scale(glm::mat4(1.0f), {3.0f, 1.0f, 1.0f}));
    // An ellipsoid's normal at p is proportional to (x/9, y, z).
    for (const Vertex& v : merged.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Normals take the inverse scale: a sphere point (a, b, c) moves to (3a, b, c) while its
        // normal becomes (a/3, b, c), and a/3 is x/9.
        const glm::vec3 expected = glm::normalize(v.position * glm::vec3(1.0f / 9.0f, 1.0f, 1.0f));
        EXPECT_NEAR(glm::dot(v.normal, expected), 1.0f, 1e-4f);
    }
}

} // namespace
} // namespace engine::render
