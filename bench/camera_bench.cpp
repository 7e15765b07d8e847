// The player's camera control, one frame's update, against one closest-hit
// ray in the same physics world, in the same run:
//
//   BM_CameraThirdPerson   the update in third person: the orbit, the smoothing
//                          and the line-of-sight sphere cast into a yard with a
//                          wall behind the player, twenty boxes and a floor
//   BM_CameraFirstPerson   the update in first person: smoothing, lean and roll
//   BM_ClosestRay          one closest-hit ray along the same line of sight
//                          (from above the player's head towards the camera,
//                          as far as the zoom, the same layers): the yardstick
//
// The update is called on its own, so nothing else of the frame is counted;
// the world stands still between calls, so each call does the same work.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene/camera_component.h"
#include "game/view/camera_control.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/fps/gun_sway.h"
#include "kit/fps/input_control.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"

namespace {

// Pressed once to go to third person, then nothing.
struct OnePress final : kit::fps::NamedInputReader {
    bool on = false;
    bool held(std::string_view n) const override { return on && n == "Toggle Camera"; }
    bool pressed(std::string_view n) const override { return on && n == "Toggle Camera"; }
    bool released(std::string_view) const override { return false; }
    float axis(std::string_view) const override { return 0; }
    float axisRaw(std::string_view) const override { return 0; }
};

struct Yard {
    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
    engine::GameObject* player = nullptr;
    game::CameraControl* cam = nullptr;
    OnePress input;

    explicit Yard(bool thirdPerson) {
        physics = &engine::PhysicsSystem::install(world);
        world.activateScene(world.createScene("Bench"));
        box("Floor", {0, -0.5f, 0}, {80, 1, 80});
        box("Wall", {0, 1.5f, 3.1f}, {12, 3, 0.2f});
        for (int i = 0; i < 20; ++i) box("Box", {(i % 5) * 3.0f - 6.0f, 0.5f, -4.0f - (i / 5) * 3.0f}, glm::vec3(1.0f));

        player = &world.createObject("Player");
        player->setLayer(8);
        player->addComponent<engine::CapsuleCollider>()->radius = 0.3f;
        player->addComponent<engine::Rigidbody>()->freezeRotation = true;
        player->addComponent<kit::fps::InputControl>()->setReader(&input);
        player->addComponent<kit::fps::FPSRigidBodyWalker>();
        auto* fps = player->addComponent<kit::fps::FPSPlayer>();
        engine::GameObject& look = child("FPS Main", *player);
        look.addComponent<kit::fps::SmoothMouseLook>();
        engine::GameObject& camera = child("FPS Camera", look);
        camera.addComponent<engine::Camera>();
        camera.addComponent<kit::fps::Ironsights>();
        cam = camera.addComponent<game::CameraControl>();
        cam->offset = {-0.5f, 1.8f};
        cam->fpZoomHeadHeight = 1.65f;
        cam->clipMask = static_cast<int>(~engine::layerBit(8));
        engine::GameObject& weapons = child("Weapons", camera);
        weapons.addComponent<kit::fps::PlayerWeapons>();
        weapons.addComponent<kit::fps::GunSway>();
        fps->weaponObj = engine::Ref<engine::GameObject>(&weapons);

        for (int i = 0; i < 60; ++i) world.step(0.02f); // standing, past the forced-move hold
        if (thirdPerson) {
            input.on = true;
            world.step(0.02f);
            input.on = false;
            for (int i = 0; i < 100; ++i) world.step(0.02f); // settled behind the shoulder, pulled in by the wall
        }
    }
    void box(const char* name, glm::vec3 at, glm::vec3 size) {
        engine::GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>()->size = size;
    }
    engine::GameObject& child(const char* name, engine::GameObject& parent) {
        engine::GameObject& o = world.createObject(name);
        o.transform().setParent(&parent.transform(), false);
        return o;
    }
};

Yard& yard(bool thirdPerson) {
    static Yard* first = new Yard(false);
    static Yard* third = new Yard(true);
    return thirdPerson ? *third : *first;
}

void BM_CameraThirdPerson(benchmark::State& state) {
    Yard& y = yard(true);
    if (!y.cam->thirdPersonActive || y.cam->targetDistance >= 0) state.SkipWithError("not in third person against the wall");
    for (auto _ : state) y.cam->update();
    benchmark::DoNotOptimize(y.cam->currentDistance);
}

void BM_CameraFirstPerson(benchmark::State& state) {
    Yard& y = yard(false);
    if (y.cam->thirdPersonActive) state.SkipWithError("not in first person");
    for (auto _ : state) y.cam->update();
    benchmark::DoNotOptimize(y.cam->camPos);
}

void BM_ClosestRay(benchmark::State& state) {
    Yard& y = yard(true);
    const engine::Ray ray{y.cam->targetPos2, y.cam->direction};
    const auto mask = static_cast<engine::LayerMask>(y.cam->clipMask);
    int hits = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        hits += y.physics->raycast(ray, y.cam->zoomDistance, hit, mask);
    }
    if (hits == 0) state.SkipWithError("the ray missed the wall");
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_CameraThirdPerson);
BENCHMARK(BM_CameraFirstPerson);
BENCHMARK(BM_ClosestRay);

} // namespace

int main(int argc, char** argv) {
    bench::RatioLines reporter(
        bench::consoleOptions(),
        {{"camera, third-person update with its sphere cast, BM_CameraThirdPerson / BM_ClosestRay",
          "BM_CameraThirdPerson", "BM_ClosestRay", 4.0, bench::Ratio::Clock::Processor},
         {"camera, first-person update, BM_CameraFirstPerson / BM_ClosestRay", "BM_CameraFirstPerson",
          "BM_ClosestRay", 1.0, bench::Ratio::Clock::Processor}});
    return bench::runInterleaved(argc, argv, 5, reporter);
}
