#pragma once
// Test fixture: a world with the physics service and its components, helpers
// that make collider objects in code or from scene text, and a component that
// writes every contact and trigger callback to a journal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace physicstest {

// "<object> hit <other>", "<object> enter <other>", "<object> exit <other>".
std::vector<std::string>& journal();

class Recorder : public engine::Component {
public:
    engine::Collision last;
    void onCollisionEnter(const engine::Collision& c) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

class PhysicsTest : public testing::Test {
protected:
    PhysicsTest();
    ~PhysicsTest() override;

    engine::GameObject& make(const std::string& name, glm::vec3 position, int layer = 0);
    engine::BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                             int layer = 0);
    engine::SphereCollider& sphere(const std::string& name, glm::vec3 position, float radius, int layer = 0);
    // A falling body: a box with a Rigidbody and a Recorder.
    engine::Rigidbody& dropBox(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f));
    // Builds and activates (additively when asked) a scene from scene-file text; fails the test on error.
    engine::Scene& loadSceneText(const std::string& name, const std::string& text, bool additive = false);

    void frames(int n, float dt = 1.0f / 50);
    std::vector<std::string> takeJournal();
    std::vector<std::string> names(const std::vector<engine::RaycastHit>& hits) const;

    engine::World world;
    engine::PhysicsSystem* physics = nullptr;
};

} // namespace physicstest
