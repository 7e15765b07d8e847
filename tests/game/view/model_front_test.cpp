// One forward direction: every model with a front is built facing -Z, the
// way a transform looks, and the templates carry it that way, so a swimming
// or flying bird on its path goes bill first, the player's guns point where
// the camera looks and the hunter's body faces where the player does, with no
// half turn anywhere in between. (The dog running head first is checked on
// its real marsh, in tests/game/hunt/dog_marsh_test.cpp.)
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/render/model_file.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "kit/fps/player_weapons.h"
#include "kit/path/path_follower.h"
#include "tests/game/shell/shell_fixture.h"

namespace game {
namespace {

std::string modelText(const std::string& model) {
    std::ifstream in(std::string(REEDWATER_CONTENT_DIR) + "/models/" + model + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The centre, in model space, of one named part of a content model (both
// copies when it is mirrored), built by the real model reader.
glm::vec3 partCentre(const std::string& model, const std::string& part) {
    const nlohmann::json file = nlohmann::json::parse(modelText(model), nullptr, false);
    if (file.is_discarded() || !file.contains("parts")) {
        ADD_FAILURE() << model << ": not a model file";
        return glm::vec3(0.0f);
    }
    for (const nlohmann::json& p : file.at("parts"))
        if (p.value("name", "") == part) {
            const nlohmann::json one = {{"name", part}, {"parts", nlohmann::json::array({p})}};
            const engine::render::ModelLoadResult r = engine::render::parseModel(one.dump(), model + "/" + part);
            if (!r) {
                ADD_FAILURE() << r.error;
                return glm::vec3(0.0f);
            }
            return r.model->bounds().centre();
        }
    ADD_FAILURE() << model << " has no part \"" << part << "\"";
    return glm::vec3(0.0f);
}

TEST(ModelsWithAFront, FaceForwardWithTheirLeftOnMinusX) {
    struct Case {
        const char* model;
        const char* front; // a part at the model's front
        const char* back;  // a part behind it
        const char* left;  // a part on the model's own left, or null
    };
    const Case cases[] = {
        {"duck", "bill", "tail", nullptr},
        {"duck_flying", "bill", "tail", nullptr},
        {"duck_flying_body", "bill", "tail", nullptr},
        {"heron", "bill", "back stripe", nullptr},
        {"dog", "nose", "hind leg", nullptr},
        {"hunter", "cap peak", "cap", "upper arm left"},
        {"gun_1", "front sight", "rear sight", nullptr},
        {"gun_2", "front sight", "hammer", nullptr},
        {"gun_3", "front sight", "butt plate", nullptr},
        {"gun_4", "muzzle brake", "recoil pad", nullptr},
        {"gun_5", "bead", "recoil pad", nullptr},
        {"muzzle_flash", "flame", "core", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const glm::vec3 front = partCentre(c.model, c.front), back = partCentre(c.model, c.back);
        EXPECT_LT(front.z, back.z) << c.front << " must lie ahead (towards -Z) of " << c.back;
        EXPECT_LT(front.z, 0.0f) << c.front << " is on the model's front half";
        EXPECT_NEAR(front.x, 0.0f, 0.02f) << c.front << " on the centre line";
        if (c.left) {
            EXPECT_LT(partCentre(c.model, c.left).x, -0.1f) << c.left << " is on -X";
        }
    }
    // A bullet mark's scorch lies behind its hole, against the wall its front looks away from.
    EXPECT_GT(partCentre("bullet_mark", "scorch").z, partCentre("bullet_mark", "hole").z);
    // The dog's tail grows up and back from its root on the rump: behind it (+Z).
    EXPECT_GT(partCentre("dog_tail", "tail").z, 0.02f);
}

// Frames of 1/60 s.
void run(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
}

engine::GameObject* fromTemplate(testing::ShellWorld& w, const std::string& name) {
    std::string error;
    const engine::Prefab prefab{name, w.scenes->templates().get(name, error)};
    EXPECT_TRUE(prefab) << error;
    return prefab ? engine::instantiate(w.world, prefab, {0, 0, 0}) : nullptr;
}

TEST(ModelsWithAFront, BirdsOnTheirPathsGoBillFirstWithTheirLeftWingOnTheLeft) {
    struct Case {
        const char* templateName;
        const char* bodyModel;
        const char* back; // a part behind the bill
        bool wings;
    };
    const Case cases[] = {{"Duck", "duck", "tail", false},
                          {"FlyingDuck", "duck_flying_body", "tail", true},
                          {"Heron", "heron", "back stripe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        testing::ShellWorld w;
        engine::GameObject* bird = fromTemplate(w, c.templateName);
        ASSERT_NE(bird, nullptr);
        auto* follower = bird->getComponent<kit::PathFollower>();
        ASSERT_NE(follower, nullptr);
        // A wide loop flown counter-clockwise seen from above, slightly climbing in places.
        std::vector<glm::vec3> loop;
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) / 12 * 6.2831853f;
            loop.push_back({12 * std::cos(a), 3 + 0.5f * std::sin(2 * a), -12 * std::sin(a)});
        }
        follower->setPoints(loop);
        follower->speed = 3;
        run(w.world, 2);
        engine::Transform* body = bird->transform().find("Body");
        ASSERT_NE(body, nullptr);
        const glm::vec3 billModel = partCentre(c.bodyModel, "bill"), backModel = partCentre(c.bodyModel, c.back);
        for (int sample = 0; sample < 6; ++sample) {
            const glm::vec3 before = bird->transform().position();
            run(w.world, 20);
            const glm::vec3 travel = glm::normalize(bird->transform().position() - before);
            // Tail to bill, in the world: the way the bird's body points.
            const glm::vec3 along = body->transformPoint(billModel) - body->transformPoint(backModel);
            EXPECT_GT(glm::dot(glm::normalize(along), travel), 0.9f)
                << "tail to bill " << glm::to_string(along) << " while going " << glm::to_string(travel);
            if (c.wings) {
                // The bird's left, looking along its travel with up above it.
                const glm::vec3 left = glm::normalize(glm::cross(glm::vec3(0, 1, 0), travel));
                const glm::vec3 wing = bird->transform().find("Body/WingLeft")->position() - bird->transform().position();
                EXPECT_GT(glm::dot(wing, left), 0.0f) << "the left wing is on the bird's left";
            }
        }
    }
}

TEST(ModelsWithAFront, ThePlayersGunsPointWhereTheCameraLooksAndTheBodyFacesThatWay) {
    testing::ShellWorld w;
    engine::GameObject* player = fromTemplate(w, "Player");
    ASSERT_NE(player, nullptr);
    player->transform().setRotation(engine::lookRotation({1, 0, 1})); // any heading will do
    run(w.world, 1);
    engine::Transform* camera = player->transform().find("FPS Main/FPS Camera");
    ASSERT_NE(camera, nullptr);
    const glm::vec3 look = camera->forward();
    const char* fronts[] = {"front sight", "front sight", "front sight", "muzzle brake", "bead"};
    const char* backs[] = {"rear sight", "hammer", "butt plate", "recoil pad", "recoil pad"};
    for (int n = 0; n <= 5; ++n) {
        SCOPED_TRACE("Gun " + std::to_string(n));
        engine::Transform* gun = camera->find("Weapons/Gun " + std::to_string(n));
        ASSERT_NE(gun, nullptr);
        const int model = n == 0 ? 1 : n; // gun 0 is the first gun's model too
        const std::string name = "gun_" + std::to_string(model);
        const glm::vec3 muzzleward =
            gun->transformPoint(partCentre(name, fronts[model - 1])) - gun->transformPoint(partCentre(name, backs[model - 1]));
        EXPECT_GT(glm::dot(glm::normalize(muzzleward), look), 0.95f) << "the barrel points away from the player";
        engine::Transform* flash = gun->find("Gun " + std::to_string(n) + " Flash");
        ASSERT_NE(flash, nullptr);
        EXPECT_GT(glm::dot(flash->position() - gun->position(), look), 0.2f) << "the flash sits at the muzzle";
        EXPECT_GT(glm::dot(flash->transformDirection(partCentre("muzzle_flash", "flame")), look), 0.0f)
            << "and blazes out of it";
    }
    engine::Transform* body = player->transform().find("Visible Body");
    ASSERT_NE(body, nullptr);
    const glm::vec3 peak = body->transformPoint(partCentre("hunter", "cap peak")) - body->transformPoint(partCentre("hunter", "cap"));
    const glm::vec3 facing = player->transform().forward();
    EXPECT_GT(glm::dot(glm::normalize(peak), facing), 0.95f) << "the hunter faces where the player does";
}

} // namespace
} // namespace game
