#pragma once
// PhysicsSystem: the world service behind colliders, rigid bodies, triggers,
// contacts and casts, on Bullet.
//
//   engine::PhysicsSystem& physics = engine::PhysicsSystem::install(world, {contentDir});
//   engine::RaycastHit hit;
//   if (physics.raycast(ray, 100.0f, hit, engine::layerBit(0))) ... hit.collider ...
//
// One Bullet world per loaded scene: a scene's colliders live in its world,
// casts look through every loaded scene's world. The step runs in the frame's
// fixed steps (engine/core/frame_order.h): it builds the bodies of colliders
// enabled since the last step, moves statics, triggers and kinematic bodies to
// their transforms, steps Bullet by fixedDeltaTime, writes dynamic bodies'
// poses back to their transforms, then delivers onCollisionEnter,
// onTriggerEnter and onTriggerExit to the components of both colliders'
// objects, after the step (a callback may destroy or disable anything). A
// collider that is a part of a body on a descendant is heard by its own object
// and by the body's object too. Events are per pair of bodies: a body of
// several parts touching something reports once, naming the part that touched
// first (a trigger exit names the same part). A time scale of 0 runs no
// fixed steps, so nothing moves. Drawn poses of interpolated bodies are set in
// the Render phase, before drawing when physics is installed before the render
// system.
//
// Filtering: statics never test against statics (Bullet's default mask would
// test every static pair every step); kinematics not against statics or
// kinematics; triggers not against statics or other triggers. On top, the
// collision matrix of layers, and pairs of colliders told to ignore each other
// (the pair is forgotten when either collider is disabled). Ignoring a collider
// that is part of a body of several colliders ignores the whole body. Nothing
// of one body meets the rest of it (its parts, the triggers on its parts).
// Contacts use the layer of the body's object.
//
// Casts see bodies where the last fixed step left them, or where their
// transforms were at the first cast of the frame; bodies enabled since are
// built first. Triggers are ignored unless TriggerQuery::Collide. The all-hits
// casts return one hit per collider (its nearest), nearest first. A hit on a
// body's part names that part's collider, and the layer mask is tested against
// the layer of the part's own object.
//
// Owns: the Bullet worlds, bodies and shapes, and the models loaded for mesh
// colliders. Main thread only.
// Callers must not: hold RaycastHit::collider past the frame, or call Bullet
// on bulletWorld() except to read it (benchmarks compare against it).
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/world.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/scene/ray.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsOptions {
    std::string contentDir;                  // mesh colliders' models: <contentDir>/models/<name>.json
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

class PhysicsSystem {
public:
    // Provides the service and adds its fixed-step and interpolation systems.
    static PhysicsSystem& install(World& world, PhysicsOptions options = {});
    PhysicsSystem(World& world, PhysicsOptions options);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // ---- casts ----
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask = kAllLayers,
                 TriggerQuery triggers = TriggerQuery::Ignore);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, LayerMask mask = kAllLayers,
                                       TriggerQuery triggers = TriggerQuery::Ignore);
    std::vector<RaycastHit> sphereCastAll(const Ray& ray, float radius, float maxDistance,
                                          LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore);
    // The same, into a caller's vector (cleared first) so a cast every frame does not allocate.
    void raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& out, LayerMask mask = kAllLayers,
                    TriggerQuery triggers = TriggerQuery::Ignore);
    void sphereCastAll(const Ray& ray, float radius, float maxDistance, std::vector<RaycastHit>& out,
                       LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore);

    // ---- filtering ----
    const CollisionMatrix& collisionMatrix() const;
    void setLayerCollision(int layerA, int layerB, bool collide);
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool collisionIgnored(const Collider& a, const Collider& b) const;

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 g);

    // ---- the world's origin (World::shiftOrigin calls it once install() has run) ----
    // Every body moves with its object by `shift`, keeping its velocity, its
    // contacts and its interpolation: the shift is not a teleport of anything.
    void shiftOrigin(glm::vec3 shift);

    // ---- the step (the Physics phase calls it; tests may too) ----
    void step(float dt);
    // Blends interpolated bodies' drawn poses for the time since the last step.
    void interpolate();

    // ---- what exists, for tests and benchmarks ----
    size_t bodyCount() const;
    size_t bulletWorldCount() const;
    btDiscreteDynamicsWorld* bulletWorld(const Scene& scene) const;
    // Makes the bodies of everything enabled so far (casts and steps do this themselves).
    void syncNow();

    // ---- for the components ----
    void enlist(Collider& c);
    void delist(Collider& c);
    void enlist(Rigidbody& r);
    void delist(Rigidbody& r);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
