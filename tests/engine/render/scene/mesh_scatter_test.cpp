/*
 * Checks where MeshScatter puts its copies and what it hands to the renderer. The placement tests
 * read placements() directly and compare transforms, with no frame drawn. The others run frame()
 * and then inspect the draw items of the last frame, since far meshes, distant meshes and ground
 * height show up there. Expected meshes are compared by address with the parts of models looked up
 * through the same render scene, and load failures are counted through a LogCapture.
 */
#include "engine/render/scene/mesh_scatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/model.h"
#include "engine/render/render_list.h"
#include "engine/render/scene/terrain.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

class MeshScatterTest : public testing::SceneGlTest {
protected:
    // The world owns the object, so the reference stays usable while the object lives. Tests
    // change fields on the result before their first frame() or placements() call. The ring of 5
    // to 9 and the count of 40 are the numbers the checks below rely on.
    MeshScatter& make(const char* name = "Reeds") {
        auto* s = world.createObject(name).addComponent<MeshScatter>();
        s->model = "rock";
        s->count = 40;
        s->seed = 3;
        s->innerRadius = 5;
        s->outerRadius = 9;
        return *s;
    }
};

TEST_F(MeshScatterTest, PlacesSeededCopiesWithinTheRingArcAndScale) {
    MeshScatter& s = make();
    s.arcStart = 45;
    s.arcEnd = 135; // ahead of the object: towards -Z
    s.scaleRange = {0.5f, 2.0f};
    const std::vector<glm::mat4> placed = s.placements();
    ASSERT_EQ(placed.size(), 40u);
    for (const glm::mat4& m : placed) {
        const glm::vec3 p(m[3]);
        // Distance is measured in the ground plane only, so height plays no part in the ring test.
        // The small tolerances here absorb rounding at the ring's edges.
        const float r = glm::length(glm::vec2(p.x, p.z));
        EXPECT_GE(r, 5 - 1e-3f);
        EXPECT_LE(r, 9 + 1e-3f);
        // The copy nearest to z = 0 would sit on the inner radius at either end of the arc, at -5
        // * sin(45°), about -3.54. Anything else in the arc lies further towards -Z.
        EXPECT_LT(p.z, -5 * std::sin(glm::radians(45.0f)) + 1e-3f);
        EXPECT_FLOAT_EQ(p.y, 0);
        // Turning a copy leaves the length of its axis columns unchanged, so the length of the Y
        // column is the scale by itself.
        const float scale = glm::length(glm::vec3(m[1]));
        EXPECT_GE(scale, 0.5f - 1e-4f);
        EXPECT_LE(scale, 2.0f + 1e-4f);
    }
    // A second object under another name shows that neither the object nor its name feeds the
    // random sequence. The matrices must match exactly, not just nearly.
    MeshScatter& again = make("Same");
    again.arcStart = 45;
    again.arcEnd = 135;
    again.scaleRange = {0.5f, 2.0f};
    EXPECT_EQ(again.placements(), placed); // the same fields, the same picture
    again.seed = 4;
    EXPECT_NE(again.placements(), placed);
}

TEST_F(MeshScatterTest, AvoidCirclesDropCopiesWithoutMovingTheOthers) {
    MeshScatter& s = make();
    const std::vector<glm::mat4> all = s.placements();
    // Each entry is a centre x, a centre z and a radius: the first circle is centred on (0, -7)
    // with radius 3. Both centres lie 7 from the origin, midway across the ring, so some copies
    // are sure to be tested against them.
    s.avoid = {glm::vec3(0, -7, 3), glm::vec3(7, 0, 3)};
    const std::vector<glm::mat4> kept = s.placements();
    EXPECT_LT(kept.size(), all.size());
    // Without this an empty result would pass the loop below unchecked.
    EXPECT_GT(kept.size(), 0u);
    for (const glm::mat4& m : kept) {
        EXPECT_GE(glm::length(glm::vec2(m[3].x - 0, m[3].z + 7)), 3.0f);
        EXPECT_GE(glm::length(glm::vec2(m[3].x - 7, m[3].z)), 3.0f);
        // Each kept matrix must be found unchanged in the full set. If a dropped copy skipped its
        // random draws, the copies after it would shift and fail here.
        EXPECT_NE(std::find(all.begin(), all.end(), m), all.end());
    }
}

TEST_F(MeshScatterTest, StandsOnTheGroundAndDrawsEveryPartOfEveryCopy) {
    auto* ground = world.createObject("Ground").addComponent<Terrain>();
    ground->transform().setLocalPosition({0, 2, 0});
    ground->hillHeight = 1.5f;
    MeshScatter& s = make();
    // The scatter stands away from the origin, so sampling the ground at a copy's local position
    // instead of its world position would give a wrong height on the hills.
    s.transform().setLocalPosition({3, 0, 1});
    s.ground = Ref<Terrain>(ground);
    s.heightOffset = -0.1f;
    frame();
    const ModelLookup rock = rs->model("rock");
    ASSERT_NE(rock.model, nullptr);
    const auto& items = rs->lastFrame().items;
    const size_t parts = rock.model->parts().size();
    size_t rocks = 0, chunks = 0;
    for (const render::DrawItem& item : items) {
        // The terrain's chunks share the item list with the rocks, and their material tells them
        // apart.
        if (item.material == rs->material("ground")) {
            ++chunks;
            continue;
        }
        const glm::vec3 p(item.model[3]);
        EXPECT_NEAR(p.y, ground->sampleHeight(p) - 0.1f, 1e-3f);
        ++rocks;
    }
    // A copy yields one item per model part.
    EXPECT_EQ(rocks, 40 * parts);
    EXPECT_EQ(chunks, 16u); // the terrain's default 4 x 4
    // Moving the ground lifts the copies with it at the next frame.
    ground->transform().setLocalPosition({0, 3, 0});
    frame();
    for (const render::DrawItem& item : rs->lastFrame().items) {
        if (item.material == rs->material("ground")) continue;
        // The ground rose by 1, so copies kept at heights from the earlier frame would be off by
        // 1, far beyond the tolerance.
        EXPECT_NEAR(item.model[3].y, ground->sampleHeight(glm::vec3(item.model[3])) - 0.1f, 1e-3f);
    }
}

// Far copies are drawn with a cheaper model, part by part in the same
// material; with farDistance 0 or a far model that cannot load they keep
// their full meshes.
TEST_F(MeshScatterTest, FarCopiesGetTheFarModelsMeshOfTheSameMaterial) {
    const ModelLookup tree = rs->model("tree_broadleaf"), rock = rs->model("rock");
    const ModelLookup farTree = rs->farModel("tree_broadleaf");
    ASSERT_TRUE(tree.model && rock.model && farTree.model);
    ASSERT_EQ(tree.model->parts().size(), 2u); // trunk (lit) and crowns (leaves)
    ASSERT_EQ(farTree.model->parts().size(), 2u);
    // The far model has to save more than half the triangles.
    EXPECT_LT(farTree.model->triangleCount(), tree.model->triangleCount() / 2);
    const render::Mesh* farTrunk = farTree.model->parts()[0].mesh.get();
    const render::Mesh* farCrowns = farTree.model->parts()[1].mesh.get();
    const render::Mesh* rockMesh = rock.model->parts()[0].mesh.get(); // lit only
    // A null expected mesh means the item carries no far mesh and that part keeps its full one at
    // any distance.
    const struct {
        const char* what;
        float farDistance;
        const char* farModel;
        const render::Mesh *trunk, *crowns; // expected far meshes
        size_t logLines;
    } cases[] = {
        {"the model at half detail", 30.0f, "", farTrunk, farCrowns, 0},
        {"never far", 0.0f, "", nullptr, nullptr, 0},
        {"a named far model", 45.0f, "rock", rockMesh, nullptr, 0}, // no leaves in a rock: crowns stay full
        {"a far model that does not load", 30.0f, "tree_palm", nullptr, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case starts the line count at zero.
        LogCapture log;
        MeshScatter& s = make(c.what);
        s.model = "tree_broadleaf";
        s.count = 3;
        s.farDistance = c.farDistance;
        s.farModel = c.farModel;
        frame();
        // The second frame shows that a failed load is reported once and not again on each frame.
        frame();
        size_t drawn = 0;
        for (const render::DrawItem& item : rs->lastFrame().items) {
            // The item's own mesh stays the full one even when a far mesh is set, so it identifies
            // the part.
            const bool trunk = item.mesh == tree.model->parts()[0].mesh.get();
            ASSERT_TRUE(trunk || item.mesh == tree.model->parts()[1].mesh.get());
            EXPECT_EQ(item.farMesh, trunk ? c.trunk : c.crowns);
            EXPECT_EQ(item.farDistance, c.farDistance);
            ++drawn;
        }
        EXPECT_EQ(drawn, 3u * 2);
        EXPECT_EQ(log.lines().size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_TRUE(log.contains("field farModel: 'tree_palm': no such model"));
        }
        // The object stays in the world, so it is switched off here; otherwise its 6 items would
        // be counted with the next case's.
        s.setEnabled(false);
    }
}

// Distant copies: the distant model's part of the same material, at the
// scatter's distance, or kept for far-only cameras alone when it is 0; a
// distant model that cannot load is told once and leaves no distant level.
TEST_F(MeshScatterTest, DistantCopiesGetTheDistantModelsMeshOfTheSameMaterial) {
    const ModelLookup tree = rs->model("tree_broadleaf"), rock = rs->model("rock");
    const ModelLookup distantTree = rs->model("tree_broadleaf_distant");
    ASSERT_TRUE(tree.model && rock.model && distantTree.model);
    ASSERT_EQ(distantTree.model->parts().size(), 2u);
    EXPECT_LT(distantTree.model->triangleCount(), rs->farModel("tree_broadleaf").model->triangleCount());
    const render::Mesh* distantTrunk = distantTree.model->parts()[0].mesh.get();
    const render::Mesh* distantCrowns = distantTree.model->parts()[1].mesh.get();
    const render::Mesh* rockMesh = rock.model->parts()[0].mesh.get();
    // A distantDistance of 0 reaches the items as the largest float, a distance no ordinary camera
    // gets to.
    constexpr float kOnlyFarOnlyCameras = std::numeric_limits<float>::max();
    const struct {
        const char* what;
        const char* distantModel;
        float distantDistance;
        const render::Mesh *trunk, *crowns; // expected distant meshes
        float drawnBeyond;                  // the items' distantDistance
        size_t logLines;
    } cases[] = {
        {"none named", "", 60.0f, nullptr, nullptr, 60.0f, 0},
        {"beyond a distance", "tree_broadleaf_distant", 60.0f, distantTrunk, distantCrowns, 60.0f, 0},
        {"for far-only cameras alone", "tree_broadleaf_distant", 0.0f, distantTrunk, distantCrowns, kOnlyFarOnlyCameras, 0},
        {"no leaves in a rock", "rock", 60.0f, rockMesh, nullptr, 60.0f, 0},
        {"one that does not load", "tree_palm", 60.0f, nullptr, nullptr, 60.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MeshScatter& s = make(c.what);
        s.model = "tree_broadleaf";
        s.count = 3;
        s.distantModel = c.distantModel;
        s.distantDistance = c.distantDistance;
        frame();
        frame();
        size_t drawn = 0;
        for (const render::DrawItem& item : rs->lastFrame().items) {
            const bool trunk = item.mesh == tree.model->parts()[0].mesh.get();
            ASSERT_TRUE(trunk || item.mesh == tree.model->parts()[1].mesh.get());
            EXPECT_EQ(item.distantMesh, trunk ? c.trunk : c.crowns);
            // The distance matters only with a distant mesh. In the rock case the trunk is checked
            // against 60 and the crowns are skipped.
            if (item.distantMesh) {
                EXPECT_EQ(item.distantDistance, c.drawnBeyond);
            }
            // The far fields are left at their defaults here, which already give both parts a far
            // mesh.
            EXPECT_NE(item.farMesh, nullptr); // the far level stays as it was
            ++drawn;
        }
        EXPECT_EQ(drawn, 3u * 2);
        EXPECT_EQ(log.lines().size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_TRUE(log.contains("field distantModel: 'tree_palm': no such model"));
        }
        s.setEnabled(false);
    }
}

TEST_F(MeshScatterTest, ABadModelIsLoggedOnceAndNothingIsDrawn) {
    LogCapture log;
    MeshScatter& s = make("Bad Scatter");
    s.model = "tree_palm";
    frame();
    frame();
    EXPECT_TRUE(rs->lastFrame().items.empty());
    // Two frames, one line: the failure is remembered. The message names the component, object and
    // field, so the bad entry can be found in a scene.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("MeshScatter on 'Bad Scatter': field model: 'tree_palm': no such model"));
}

} // namespace
} // namespace engine
