#pragma once
// Private to engine/physics: the PhysicsSystem's state and its Bullet objects.
//
// A Body is one Bullet collision object with what it stands for: a static
// collider alone, one trigger, or the solid colliders of a Rigidbody's object
// and its descendants (down to, not through, another Rigidbody) as one
// compound. Bodies are built per unit: a Rigidbody's object with the colliders
// of its descendants, or an object under no Rigidbody with its own colliders.
// When anything about a unit's colliders, body or hierarchy changes, all its
// bodies are dropped and the unit goes on the pending list, built again at the
// next sync.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_system.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Collider;
class Rigidbody;

namespace physics {

enum class BodyKind { Static, Trigger, Dynamic, Kinematic };

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SceneWorld;

// Where a collider of a descendant sits in its body's compound, and what it
// was made from, so a moved part is noticed (see Impl::partMoved).
struct Part {
    glm::vec3 origin{0.0f};   // the shape's origin in its own object's local space (its centre)
    glm::vec3 position{0.0f}; // in the body's frame
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 chainScale{1.0f}; // local scales multiplied from the part up to the body's object
};

struct Body {
    std::uint64_t id = 0;
    BodyKind kind = BodyKind::Static;
    GameObject* object = nullptr; // whose transform the Bullet object follows (or moves)
    GameObject* unit = nullptr;   // the object whose build made it: nothing of one unit meets itself
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders; // child order for a compound, else one
    std::vector<Part> parts;          // a compound's, parallel to colliders
    bool hasParts = false;            // some collider sits on a descendant of the body's object
    btCompoundShape* compound = nullptr; // the top shape when it is one
    // A static's or trigger's parents up to the root (nullptr last) as built:
    // a collider moved under or out of a Rigidbody changes body.
    std::vector<const Transform*> ancestors;
    SceneWorld* world = nullptr;
    std::unique_ptr<btCollisionObject> bt;
    std::unique_ptr<btStridingMeshInterface> meshInterface; // a mesh collider's triangles, as Bullet reads them
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // owned shapes, the top one last
    std::vector<float> heights;                            // heightfield data (Bullet keeps a pointer)
    std::shared_ptr<void> keepAlive;                       // shared mesh data the shape points into
    glm::vec3 offset{0.0f};       // local offset of the Bullet object from the object's origin (unscaled)
    glm::mat4 lastMatrix{0.0f};   // object's localToWorld when last synced or written
    glm::vec3 lastScale{1.0f};
    Pose previous, current;       // the last two steps' poses (interpolation)
    glm::vec3 velocityBefore{0.0f}; // linear velocity before the last step (what a contact reports)
    bool useGravity = true;
    bool kinematic = false;

    Collider* colliderAt(int child) const {
        if (colliders.empty()) return nullptr;
        return child >= 0 && static_cast<size_t>(child) < colliders.size() ? colliders[child] : colliders.front();
    }
};

struct SceneWorld {
    const Scene* scene = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    size_t bodies = 0;
};

// Filter groups (Bullet's own bits).
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

inline std::uint64_t pairKey(std::uint64_t a, std::uint64_t b) {
    return a < b ? (a << 32) | b : (b << 32) | a;
}

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

} // namespace physics

struct PhysicsSystem::Impl {
    World& world;
    PhysicsOptions options;
    CollisionMatrix matrix;
    std::vector<std::unique_ptr<physics::SceneWorld>> worlds;
    std::unordered_map<std::uint64_t, std::unique_ptr<physics::Body>> bodies;
    std::unordered_map<const GameObject*, std::vector<physics::Body*>> byObject;
    std::vector<Ref<GameObject>> pending;
    std::unordered_map<const Collider*, std::vector<const Collider*>> ignores;
    std::unordered_map<std::string, std::shared_ptr<const render::MeshData>> models;
    std::uint64_t nextId = 1;
    std::uint64_t syncedFrame = ~0ull;
    // Pairs of bodies touching after the last step, by pairKey().
    struct Touch {
        std::uint64_t a = 0, b = 0;
        bool trigger = false;
        int partA = 0, partB = 0; // the parts that touched first: the exit names them too
    };
    std::unordered_map<std::uint64_t, Touch> touching, touchingNext;

    Impl(World& w, PhysicsOptions o) : world(w), options(std::move(o)) {}
    ~Impl();

    // physics_bodies.cpp
    physics::SceneWorld& worldFor(const Scene& scene);
    void markPending(GameObject& o);
    void dropBodies(GameObject& o);
    void removeBody(physics::Body& b);
    void buildPending();
    void build(GameObject& unit);
    GameObject& unitOf(GameObject& o) const;
    void dropUnit(GameObject& unit);
    std::vector<GameObject*> membersOf(const GameObject& unit) const;
    void syncTransforms();
    void writeBack();
    void dropUnloadedWorlds();
    std::unique_ptr<btCollisionShape> makeShape(Collider& c, physics::Body& body, std::string& error);
    std::shared_ptr<const render::MeshData> loadModel(const std::string& name, std::string& error);
    void sync(bool force);

    // physics_events.cpp
    void collectAndDispatchEvents();
    void forgetPairsOf(std::uint64_t id);

    // filtering
    bool pairAllowed(const physics::Body& a, const physics::Body& b) const;
    bool ignored(const physics::Body& a, const physics::Body& b) const;
    void refreshPairs();
};

} // namespace engine
