/*
 * Builds the hunt's small test worlds in code and plays them frame by frame. The constructor sets
 * up the services, buildLevel adds the floor, player and HUD, and ducks or a dog join that level;
 * aimAt and shoot then act on the player through the look and the scripted input. The player, HUD,
 * ducks, dog and sound manager are each put together inactive and switched on last, so their
 * components wake with references filled in. Level and kit state is global, so it is reset at both
 * ends of a test's life.
 */
#include "hunt_fixture.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_system.h"
#include "engine/render/scene/camera_component.h"
#include "engine/ui/text.h"
#include "game/hunt/hunt_kit_hooks.h"
#include "game/shell/game_state.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/fps/fps_state.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/path/path_follower.h"

namespace hunttest {

// The resets come first because the level and kit state outlives any one world: values left by an
// earlier test in the same process would otherwise be there when this one is set up.
HuntTest::HuntTest(std::optional<engine::PrefsStore> store) {
    game::state::resetAll();
    kit::fps::state::resetFpsState();
    game::WorldSetup setup;
    setup.engine.prefs = std::move(store);
    setup.engine.contentDir = REEDWATER_CONTENT_DIR;
    setup.engine.audio = false;
    setup.engine.ui = false;
    setup.engine.navigation = false; // installed below, with the test's own cache folder
    services = game::setUpWorld(world, std::move(setup));
    engine::NavOptions nav;
    nav.contentDir = REEDWATER_CONTENT_DIR;
    nav.cacheDirs = {testing::TempDir() + "hunt_navmesh"};
    // Stored in services so that dog() can bake through it and shutDownWorld receives it with the
    // rest.
    services.navigation = &engine::NavSystem::install(world, nav);
    // The same length as the default frame of frames(), so physics time and frame time advance at
    // the same rate.
    world.time().fixedDeltaTime = 0.02f;
    // Both sounds start switched on; a test that wants one off writes its own value before
    // buildLevel.
    services.prefs->setInt("SOUND", 1);
    services.prefs->setInt("MUSIC", 1);
}

// The services are shut down while the world still exists, since members are destroyed only after
// this body; the globals are cleared once nothing is running on them.
HuntTest::~HuntTest() {
    game::shutDownWorld(services);
    game::state::resetAll();
    kit::fps::state::resetFpsState();
}

// The level's numbers go into the global state before the player and HUD wake at the end.
void HuntTest::buildLevel(int map, int level, int target, int bullets, float time) {
    game::state::LevelsManager::currentMap = map;
    game::state::LevelsManager::currentLevel = level;
    game::state::LevelsData::ducksTarget = target;
    game::state::LevelsData::totalBullets = bullets;
    game::state::LevelsData::gameTimer = time;

    engine::GameObject& floor = world.createObject("Ground");
    floor.setTag("Terrain");
    floor.transform().setPosition({0, -0.5f, 0});
    // One unit high and centred at y = -0.5, so the walking surface lies at y = 0.
    floor.addComponent<engine::BoxCollider>()->size = {200, 1, 200};

    // Inactive while it is put together, so every reference is in place before awake.
    player = &world.createObject("Player");
    player->setActive(false);
    // The guns' bulletMask below clears bit 8, so this layer and that mask must change together.
    player->setLayer(8);
    player->addComponent<engine::CapsuleCollider>()->radius = 0.3f;
    player->addComponent<engine::Rigidbody>()->freezeRotation = true;
    player->addComponent<kit::fps::InputControl>()->setReader(&input);
    player->addComponent<kit::fps::FPSRigidBodyWalker>();
    player->addComponent<kit::fps::FPSPlayer>();
    player->addComponent<game::HuntKitHooks>()->coinPop = coinPop;
    // From here down each child joins the inactive player before it gets a component; added the
    // other way round, a component would wake on an active object, ahead of its references.
    engine::GameObject& lean = world.createObject("Lean");
    lean.transform().setParent(&player->transform(), false);
    player->getComponent<kit::fps::FPSRigidBodyWalker>()->leanObj = engine::Ref<engine::GameObject>(&lean);
    engine::GameObject& look = world.createObject("Look");
    look.transform().setParent(&lean.transform(), false);
    look.addComponent<kit::fps::SmoothMouseLook>();
    camera = &world.createObject("FPS Camera");
    camera->setTag("MainCamera");
    camera->transform().setParent(&look.transform(), false);
    camera->addComponent<engine::Camera>();
    engine::GameObject& list = world.createObject("Weapons");
    list.transform().setParent(&camera->transform(), false);
    weapons = list.addComponent<kit::fps::PlayerWeapons>();
    weapons->firstWeapon = 1;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& g = world.createObject("Gun " + std::to_string(i));
        g.transform().setParent(&list.transform(), false);
        auto* w = g.addComponent<kit::fps::WeaponBehavior>();
        w->bulletMask = ~(1 << 8); // not the player's own body
        w->fireRate = 0.05f;
        weapons->weaponOrder.push_back(engine::Ref<engine::GameObject>(&g));
    }

    engine::GameObject& hudObject = world.createObject("HUD");
    hudObject.setActive(false);
    hud = hudObject.addComponent<game::GUIManager>();
    const auto panel = [&](const char* name) {
        engine::GameObject& p = world.createObject(name);
        return engine::Ref<engine::GameObject>(&p);
    };
    const auto text = [&](const char* name) {
        engine::GameObject& t = world.createObject(name);
        return engine::Ref<engine::Text>(t.addComponent<engine::Text>());
    };
    hud->controlsPanel = panel("Controls");
    hud->gameplayPanel = panel("Gameplay");
    hud->pausePanel = panel("Pause");
    hud->levelCompletePanel = panel("Complete");
    hud->levelFailPanel = panel("Fail");
    hud->nextBtn = panel("Next");
    // As a child of the complete panel, the button counts as shown only while that panel is active
    // too.
    hud->nextBtn->transform().setParent(&hud->levelCompletePanel->transform(), false);
    hud->ducksTargetText = text("Ducks");
    hud->bulletsLeftText = text("Bullets");
    hud->timerText = text("Timer");
    hud->coinsText = text("Coins");
    hud->completeCoinsText = text("Complete Coins");
    hud->failCoinsText = text("Fail Coins");
    hud->failReasonText = text("Fail Reason");
    player->setActive(true);
    hudObject.setActive(true);
    // Steps once so that tests meet the level after its first update, not freshly woken.
    frames(1);
}

// The root carries the path, animation and controller, while the tagged child carries the collider
// that a shot meets. "DontShoot" marks the root as well; other tags go on the child alone.
game::DuckAnimationController& HuntTest::duck(const std::string& name, bool flying, float distance,
                                              const std::string& tag) {
    engine::GameObject& d = world.createObject(name);
    d.setActive(false);
    d.transform().setPosition({0, flying ? 6.0f : 0.3f, -distance});
    if (tag == "DontShoot") d.setTag("DontShoot");
    engine::GameObject& body = world.createObject(name + " Body");
    body.setTag(tag);
    body.transform().setParent(&d.transform(), false);
    body.addComponent<engine::SphereCollider>()->radius = 0.4f; // a part of the flying duck's body
    auto* anim = d.addComponent<engine::Animation>();
    anim->clips = flying ? std::vector<std::string>{"duck_fly_flap", "duck_fly_glide", "duck_fly_death"}
                         : std::vector<std::string>{"duck_swim_paddle", "duck_swim_look", "duck_swim_death"};
    anim->playAutomatically = false;
    auto* path = d.addComponent<kit::PathFollower>();
    // Taken from the position set above, so the duck starts on its own path: a flyer at distance 8
    // goes between (0, 6, -8) and (4, 6, -8).
    path->points = {d.transform().position(), d.transform().position() + glm::vec3(4, 0, 0)};
    path->mode = kit::PathMode::PingPong;
    path->speed = 0.5f;
    if (flying) {
        auto* rb = d.addComponent<engine::Rigidbody>();
        rb->useGravity = false;
        rb->freezeRotation = true;
        auto* box = d.addComponent<engine::BoxCollider>();
        box->size = glm::vec3(0.5f);
        // With the box off, the child's sphere is the duck's one enabled collider until something
        // turns the box on.
        box->setEnabled(false);
    }
    auto* c = d.addComponent<game::DuckAnimationController>();
    c->isSwim = !flying;
    c->isFly = flying;
    // Both kinds of duck get both lists, but only the clips for its own kind were loaded above;
    // these names must match those.
    c->swimAnims = {"duck_swim_paddle", "duck_swim_look"};
    c->flyAnims = {"duck_fly_flap", "duck_fly_glide"};
    c->swimDeathAnim = "duck_swim_death";
    c->flyDeathAnim = "duck_fly_death";
    d.setActive(true);
    return *c;
}

// Call after buildLevel, whose floor the mesh is baked from. The dog is not moved here: `at` goes
// to the "Dog Place" object, which the controller knows as playerPos.
game::DogController& HuntTest::dog(glm::vec3 at) {
    engine::GameObject& navigation = world.createObject("Navigation");
    auto* surface = navigation.addComponent<engine::NavMeshSurface>();
    surface->cellSize = 0.5f;
    // Radius and height equal the agent's below, so the mesh is baked for a body of the dog's
    // size.
    surface->agentRadius = 0.35f;
    surface->agentHeight = 0.8f;
    engine::GameObject& place = world.createObject("Dog Place");
    place.transform().setPosition(at);
    engine::GameObject& d = world.createObject("Dog");
    d.setActive(false);
    auto* agent = d.addComponent<engine::NavMeshAgent>();
    agent->speed = 5;
    agent->acceleration = 12;
    agent->angularSpeed = 360;
    agent->radius = 0.35f;
    agent->height = 0.8f;
    agent->stoppingDistance = 0.5f;
    d.addComponent<engine::Animator>()->controller = "dog";
    engine::GameObject& mouth = world.createObject("Mouth Duck");
    mouth.transform().setParent(&d.transform(), false);
    // Inactive in its own right, so switching the dog on does not show the duck in its mouth.
    mouth.setActive(false);
    auto* c = d.addComponent<game::DogController>();
    c->playerPos = engine::Ref<engine::GameObject>(&place);
    c->duckInMouth = engine::Ref<engine::GameObject>(&mouth);
    d.setActive(true);
    std::string error;
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; after a
    // failed bake the test goes on, with the reason in its output.
    EXPECT_TRUE(services.navigation->prepareNow(navigation.scene(), error)) << error;
    frames(1);
    return *c;
}

// Each music and call source is kept twice, in the manager and in the fixture, so tests can read
// the play state of the very source the manager drives.
void HuntTest::addSoundManager() {
    engine::GameObject& o = world.createObject("SoundManager");
    o.setActive(false);
    const auto source = [&](const char* name) {
        engine::GameObject& child = world.createObject(name);
        child.transform().setParent(&o.transform(), false);
        return child.addComponent<engine::AudioSource>();
    };
    sound = o.addComponent<game::SoundManager>();
    sound->buttonClickSound = source("Click");
    sound->menuMusic = menuMusic = source("Menu Music");
    sound->gameplayMusic = gameMusic = source("Game Music");
    sound->duckSound = duckCall = source("Duck Call");
    o.setActive(true);
}

void HuntTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        world.step(dt);
        // Cleared after each step, so a press lasts one frame however many are asked for: with
        // fire set, frames(3) presses in the first and leaves the other two idle.
        input.fire = false;
    }
}

void HuntTest::shoot() {
    input.fire = true;
    frames(1);
}

// Works from where the camera is at the time of the call, so aim again if the player moves. The
// point must differ from the camera's position, or the direction has no length to normalize.
void HuntTest::aimAt(glm::vec3 point) {
    const glm::vec3 d = glm::normalize(point - camera->transform().position());
    auto* look = player->getComponentInChildren<kit::fps::SmoothMouseLook>();
    // Yaw 0 looks along -z and grows towards +x; pitch is positive upwards. A direction of (1, 0,
    // 0) gives yaw 90 and pitch 0, and (0, 0.6, -0.8) gives yaw 0 and pitch about 36.9.
    look->setAngles(glm::degrees(std::atan2(d.x, -d.z)), glm::degrees(std::asin(d.y)));
}

// Needs buildLevel to have run and a weapon to be current. Ask again after a weapon change, as the
// reference stays with the gun held at the call.
kit::fps::WeaponBehavior& HuntTest::gunInHand() { return *weapons->current(); }

} // namespace hunttest
