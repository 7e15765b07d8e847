// The flying duck the menu animates is three models: a body and two wings
// whose origins are the shoulders the flap turns about.
#include <string>

#include <gtest/gtest.h>

#include "engine/render/model_file.h"

namespace game {
namespace {

engine::render::ModelData load(const char* name) {
    const engine::render::ModelLoadResult r =
        engine::render::loadModelFile(std::string(REEDWATER_CONTENT_DIR) + "/models/" + name + ".json");
    EXPECT_TRUE(r) << r.error;
    return r ? *r.model : engine::render::ModelData{};
}

TEST(FlyingDuckModels, WingsHingeAtTheirOriginAndMirrorEachOther) {
    const auto body = load("duck_flying_body");
    const auto left = load("duck_wing_left");
    const auto right = load("duck_wing_right");
    const engine::render::Bounds b = body.bounds(), l = left.bounds(), r = right.bounds();
    // Together no dearer than the one-piece flying duck's budget.
    EXPECT_LE(body.triangleCount() + left.triangleCount() + right.triangleCount(), 800u);
    EXPECT_NEAR(b.min.x, -b.max.x, 1e-3f); // the body is symmetric
    EXPECT_GT(-b.min.z, b.max.z);          // and faces forward (-Z)
    // Each wing grows outwards from its hinge, about a wing's length: the bird's left is -X.
    EXPECT_LT(l.max.x, 0.05f);
    EXPECT_LT(l.min.x, -0.4f);
    EXPECT_GT(r.min.x, -0.05f);
    EXPECT_GT(r.max.x, 0.4f);
    EXPECT_NEAR(l.max.x, -r.min.x, 1e-3f);
    EXPECT_NEAR(l.min.x, -r.max.x, 1e-3f);
    EXPECT_NEAR(l.min.y, r.min.y, 1e-3f);
    EXPECT_NEAR(l.max.z, r.max.z, 1e-3f);
    EXPECT_EQ(left.triangleCount(), right.triangleCount());
}

} // namespace
} // namespace game
