/*
 * Builds the world, the floor and the player hierarchy that the tests of this kit share, and moves
 * time on in fixed frames. The constructor wires the scripted input into the player's control, so
 * what a test writes into it reaches the walker, the look and the weapons. Weapons and box targets
 * are added by the tests on top of that.
 */
#include "fps_fixture.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/scene/camera_component.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/fps_state.h"

namespace fpstest {

FpsTest::FpsTest() {
    // The kit keeps state outside the world, so it is reset before and after each test to keep one
    // from affecting the next.
    kit::fps::state::resetFpsState();
    physics = &engine::PhysicsSystem::install(world, {REEDWATER_CONTENT_DIR});
    world.time().fixedDeltaTime = 0.02f;
    engine::GameObject& floor = world.createObject("Floor");
    // The box is 1 high and centred at -0.5, which puts its top, the ground, at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>()->size = {200, 1, 200};

    player = &world.createObject("Player");
    player->setLayer(8);
    player->addComponent<engine::CapsuleCollider>()->radius = 0.3f;
    player->addComponent<engine::Rigidbody>()->freezeRotation = true;
    control = player->addComponent<kit::fps::InputControl>();
    control->setReader(&input);
    walker = player->addComponent<kit::fps::FPSRigidBodyWalker>();
    fpsPlayer = player->addComponent<kit::fps::FPSPlayer>();
    lean = &world.createObject("Lean");
    lean->transform().setParent(&player->transform(), false);
    walker->leanObj = engine::Ref<engine::GameObject>(lean);
    engine::GameObject& lookObject = world.createObject("Look");
    lookObject.transform().setParent(&lean->transform(), false);
    look = lookObject.addComponent<kit::fps::SmoothMouseLook>();
    cameraObject = &world.createObject("Camera");
    cameraObject->transform().setParent(&lookObject.transform(), false);
    cameraObject->addComponent<engine::Camera>();
    cameraObject->addComponent<kit::fps::Ironsights>();
    weaponsObject = &world.createObject("Weapons");
    weaponsObject->transform().setParent(&cameraObject->transform(), false);
    weapons = weaponsObject->addComponent<kit::fps::PlayerWeapons>();
}

FpsTest::~FpsTest() { kit::fps::state::resetFpsState(); }

kit::fps::WeaponBehavior& FpsTest::addWeapon(const std::string& name, bool owned) {
    engine::GameObject& o = world.createObject(name);
    o.transform().setParent(&weaponsObject->transform(), false);
    auto* w = o.addComponent<kit::fps::WeaponBehavior>();
    w->haveWeapon = owned;
    w->fireRate = 0.1f;
    // The order of the addWeapon() calls becomes the weapon order.
    weapons->weaponOrder.push_back(engine::Ref<engine::GameObject>(&o));
    return *w;
}

engine::BoxCollider& FpsTest::target(const std::string& name, glm::vec3 position, glm::vec3 size, int layer) {
    engine::GameObject& o = world.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(position);
    auto* box = o.addComponent<engine::BoxCollider>();
    box->size = size;
    return *box;
}

void FpsTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Equal to the fixed step set in the constructor, so each frame runs one physics step.
        world.step(0.02f);
        // Comes after the step so that a press is seen by exactly one frame. Held names stay until
        // the test erases them.
        input.endFrame();
    }
}

} // namespace fpstest
