/*
 * Builds the small world the navigation tests run in and the scratch folder its mesh cache uses.
 * Yard registers the component types, installs physics and then navigation, and fills one scene
 * with ground, wall and surface; tests then add agents and step the world. NavTest makes the
 * folder before a test body or derived fixture can build a Yard, and removes it after they are
 * gone.
 */
#include "nav_fixture.h"

#include <random>

#include "engine/nav/register_nav.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/register_physics.h"

namespace navtest {

Yard::Yard(const std::vector<std::string>& cacheDirs, float wallX, std::function<void()> beforeBake) {
    engine::registerPhysicsComponents(world.types());
    engine::registerNavComponents(world.types());
    engine::PhysicsSystem::install(world);
    engine::NavOptions options;
    options.cacheDirs = cacheDirs;
    options.beforeBake = std::move(beforeBake);
    nav = &engine::NavSystem::install(world, options);
    scene = &world.createScene("Yard");
    world.activateScene(*scene);
    engine::GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, the height at which
    // tests place agents. The wall, 2 m high and centred at y = 1, stands on it.
    ground.addComponent<engine::BoxCollider>()->size = {20, 1, 20};
    engine::GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({wallX, 1, 0});
    wall.addComponent<engine::BoxCollider>()->size = {0.5f, 2, 8};
    engine::GameObject& surface = world.createObject("Navigation");
    auto* s = surface.addComponent<engine::NavMeshSurface>();
    s->cellSize = 0.2f;
    s->agentRadius = 0.4f;
}

engine::NavMeshAgent& Yard::agent(const std::string& name, glm::vec3 at) {
    engine::GameObject& o = world.createObject(name);
    // Placed before the component is added, so the agent joins an object already at its starting
    // point.
    o.transform().setPosition(at);
    return *o.addComponent<engine::NavMeshAgent>();
}

void Yard::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.step(dt);
}

NavTest::NavTest() {
    std::random_device rd;
    // A random folder name gives each test an empty cache, so a mesh found there was baked by that
    // same test.
    cache = std::filesystem::temp_directory_path() / ("reedwater-nav-" + std::to_string(rd()));
    std::filesystem::create_directories(cache);
}

NavTest::~NavTest() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
}

} // namespace navtest
