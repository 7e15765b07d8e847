/*
 * Gives each test a world with the physics system installed, and turns contact and trigger
 * callbacks into lines of text a test can compare. Objects made through the helpers carry a
 * Recorder, which appends to one list shared by the whole process. A test builds its objects,
 * advances time with frames, then reads poses, casts or the journal; taking the journal empties
 * it, so each reading covers only what happened since the one before.
 */
#include "physics_fixture.h"

#include "engine/physics/register_physics.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_parser.h"

namespace physicstest {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

void Recorder::onCollisionEnter(const engine::Collision& c) {
    last = c;
    journal().push_back(gameObject().name() + " hit " + c.gameObject->name());
}
void Recorder::onTriggerEnter(engine::Collider& other) {
    journal().push_back(gameObject().name() + " enter " + other.gameObject().name());
}
void Recorder::onTriggerExit(engine::Collider& other) {
    journal().push_back(gameObject().name() + " exit " + other.gameObject().name());
}

PhysicsTest::PhysicsTest() {
    // The list outlives the fixture, so it is emptied here as well as in the destructor, whose
    // body runs before the world member is destroyed.
    journal().clear();
    engine::registerPhysicsComponents(world.types());
    // Registered by name so that scene text can ask for a Recorder too; objects built from text
    // get one only if they list it.
    world.types().add<Recorder>("Recorder");
    physics = &engine::PhysicsSystem::install(world, {REEDWATER_CONTENT_DIR});
    // Equal to the default dt of frames, so at time scale 1 one frame stands for one 20 ms step.
    world.time().fixedDeltaTime = 0.02f;
}

PhysicsTest::~PhysicsTest() { journal().clear(); }

engine::GameObject& PhysicsTest::make(const std::string& name, glm::vec3 position, int layer) {
    engine::GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.setLayer(layer);
    o.addComponent<Recorder>();
    return o;
}

engine::BoxCollider& PhysicsTest::box(const std::string& name, glm::vec3 position, glm::vec3 size, int layer) {
    auto* c = make(name, position, layer).addComponent<engine::BoxCollider>();
    c->size = size;
    return *c;
}

engine::SphereCollider& PhysicsTest::sphere(const std::string& name, glm::vec3 position, float radius, int layer) {
    auto* c = make(name, position, layer).addComponent<engine::SphereCollider>();
    c->radius = radius;
    return *c;
}

engine::Rigidbody& PhysicsTest::dropBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
    engine::BoxCollider& c = box(name, position, size);
    return *c.gameObject().addComponent<engine::Rigidbody>();
}

engine::Scene& PhysicsTest::loadSceneText(const std::string& name, const std::string& text, bool additive) {
    engine::SceneParseResult parsed =
        engine::parseScene(text, name + ".json", world.types(),
                           [](const std::string& n, std::string& error) -> std::shared_ptr<const engine::ObjectTemplate> {
                               error = "no templates here: " + n;
                               return nullptr;
                           });
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value;
    // on a parse error the caller gets an empty scene that was never activated.
    EXPECT_TRUE(parsed.scene) << parsed.error;
    engine::Scene& scene = world.createScene(name);
    if (!parsed.scene) return scene;
    engine::SceneBuilder builder(world, *parsed.scene, scene, {});
    builder.buildAll();
    EXPECT_FALSE(builder.failed()) << builder.error();
    world.activateScene(scene, !additive);
    return scene;
}

void PhysicsTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world.step(dt);
}

std::vector<std::string> PhysicsTest::takeJournal() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the lines and clears the journal in one go.
    out.swap(journal());
    return out;
}

std::vector<std::string> PhysicsTest::names(const std::vector<engine::RaycastHit>& hits) const {
    std::vector<std::string> out;
    for (const engine::RaycastHit& h : hits) out.push_back(h.gameObject().name());
    return out;
}

} // namespace physicstest
