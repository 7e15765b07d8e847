// The world shifted back round a player gone far from the origin. Two
// copies of one small range run the same frames; in one the player's
// WorldRecenter shifts the world half-way through a run, in the other it
// never does. Seen from the player, both must be the same range at every
// frame: the walls, a crate falling and sliding, a bird on a world-space
// path, a flag on a post, the casts and the player's own height.
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "kit/fps/world_recenter.h"
#include "kit/path/path_follower.h"

namespace {

struct Range {
    explicit Range(float recenterDistance) {
        physics = &engine::PhysicsSystem::install(world, {REEDWATER_CONTENT_DIR});
        world.time().fixedDeltaTime = 0.02f; // frames of 1/60 s: drawn poses are blended between steps
        engine::GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<engine::BoxCollider>()->size = {400, 1, 400};
        engine::GameObject& wall = world.createObject("Wall");
        wall.transform().setPosition({40, 1, 12});
        wall.addComponent<engine::BoxCollider>()->size = {1, 2, 6};

        player = &world.createObject("Player");
        player->transform().setPosition({27, 0.1f, 10});
        player->addComponent<engine::CapsuleCollider>()->radius = 0.3f;
        body = player->addComponent<engine::Rigidbody>();
        body->freezeRotation = true;
        body->interpolate = true;
        recenter = player->addComponent<kit::fps::WorldRecenter>();
        recenter->recenterDistance = recenterDistance;

        crate = &world.createObject("Crate");
        crate->transform().setPosition({31, 3, 9});
        crate->addComponent<engine::BoxCollider>()->size = glm::vec3(0.6f);
        crate->addComponent<engine::Rigidbody>()->interpolate = true;

        bird = &world.createObject("Bird");
        auto* path = bird->addComponent<kit::PathFollower>();
        path->points = {{30, 3, 4}, {36, 3, 4}, {36, 3, 8}, {30, 3, 8}};
        path->speed = 3.0f;

        engine::GameObject& post = world.createObject("Post");
        post.transform().setPosition({25, 0, 8});
        flag = &world.createObject("Flag");
        flag->transform().setParent(&post.transform(), false);
        flag->transform().setLocalPosition({0, 2, 0});
    }
    void frame() {
        // The player runs across the yard, the crate is thrown the same way.
        if (body->hasBody()) body->setVelocity({4.0f, body->velocity().y, 1.0f});
        if (auto* c = crate->getComponent<engine::Rigidbody>(); c->hasBody() && !thrown) {
            c->setVelocity({2.0f, 0.0f, 0.5f});
            thrown = true;
        }
        world.step(1.0f / 60.0f);
    }
    glm::vec3 fromPlayer(const engine::GameObject& o) const {
        return o.transform().position() - player->transform().position();
    }
    float wallAhead() {
        engine::RaycastHit hit;
        const glm::vec3 eye = player->transform().position() + glm::vec3(0, 1, 0);
        const glm::vec3 wall = world.find("Wall")->transform().position();
        return physics->raycast(engine::Ray{eye, glm::normalize(wall - eye)}, 100.0f, hit, engine::layerBit(0))
                   ? hit.distance
                   : -1.0f;
    }

    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    engine::GameObject *player = nullptr, *crate = nullptr, *bird = nullptr, *flag = nullptr;
    engine::Rigidbody* body = nullptr;
    kit::fps::WorldRecenter* recenter = nullptr;
    bool thrown = false;
};

TEST(WorldRecenter, ShiftsOnceThePlayerIsOutBeyondItsDistanceAndNothingMovesRelativeToThePlayer) {
    Range still(0.0f), shifted(31.0f); // the player starts 29.7 m out and crosses 31 m after about 0.3 s
    int shifts = 0;
    float lastShift = shifted.recenter->worldRecenterTime;
    for (int f = 0; f < 90; ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        still.frame();
        shifted.frame();
        if (shifted.recenter->worldRecenterTime != lastShift) {
            lastShift = shifted.recenter->worldRecenterTime;
            ++shifts;
            EXPECT_FLOAT_EQ(lastShift, static_cast<float>(shifted.world.time().time)) << "stamped with this frame's time";
            // At the origin when shifted (late update); the drawn pose blended since is a frame's run on.
            const glm::vec3 p = shifted.player->transform().position();
            EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), 4.2f / 60.0f + 1e-3f) << p.x << ", " << p.z;
            EXPECT_GT(glm::length(glm::vec2(still.player->transform().position().x,
                                            still.player->transform().position().z)),
                      31.0f);
        }
        EXPECT_NEAR(shifted.player->transform().position().y, still.player->transform().position().y, 1e-3f)
            << "heights are kept";
        for (const char* name : {"Wall", "Crate", "Bird", "Flag", "Floor"}) {
            const glm::vec3 a = still.fromPlayer(*still.world.find(name));
            const glm::vec3 b = shifted.fromPlayer(*shifted.world.find(name));
            EXPECT_LT(glm::distance(a, b), 2e-3f)
                << name << ": " << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
        }
        EXPECT_NEAR(shifted.wallAhead(), still.wallAhead(), 2e-3f) << "casts meet the wall where it went";
    }
    EXPECT_EQ(shifts, 1) << "once back near the origin it stays put";
    EXPECT_EQ(still.recenter->worldRecenterTime, std::numeric_limits<float>::lowest()) << "0 never shifts";
    // The crate really fell and slid, and the bird really flew, in both.
    EXPECT_LT(still.crate->transform().position().y, 0.5f);
    EXPECT_GT(still.crate->transform().position().x, 31.5f);
    EXPECT_LT(glm::length(shifted.crate->getComponent<engine::Rigidbody>()->velocity() -
                          still.crate->getComponent<engine::Rigidbody>()->velocity()),
              1e-2f)
        << "the shift gave no body any speed";
}

TEST(WorldRecenter, OnlyRootsMoveAndEveryOriginListenerHearsTheShift) {
    Range r(0.0f);
    r.frame();
    const glm::vec3 flagLocal = r.world.find("Flag")->transform().localPosition();
    const glm::vec3 postAt = r.world.find("Post")->transform().position();
    glm::vec3 heard(0.0f);
    int calls = 0;
    const std::uint64_t id = r.world.addOriginListener([&](glm::vec3 s) {
        heard += s;
        ++calls;
    });
    r.world.shiftOrigin({-20, 0, 5});
    EXPECT_EQ(r.world.find("Post")->transform().position(), postAt + glm::vec3(-20, 0, 5));
    EXPECT_EQ(r.world.find("Flag")->transform().localPosition(), flagLocal) << "children ride on their root";
    EXPECT_EQ(heard, glm::vec3(-20, 0, 5));
    r.world.removeOriginListener(id);
    r.world.shiftOrigin({1, 0, 1});
    r.world.shiftOrigin({0, 0, 0});
    EXPECT_EQ(calls, 1) << "a removed listener hears nothing more";
}

} // namespace
