/*
 * Drives physics for a world: one pass per fixed step, one blend of drawn poses per rendered
 * frame, and upkeep of gravity, layer filtering and ignored pairs between them. A step brings
 * bodies up to date with their transforms, runs Bullet, writes poses back and only then calls
 * components. The poses and matrix kept on each body link the phases: interpolation blends the
 * last two poses, and a transform that differs from the stored matrix counts as moved by code.
 * Anything here that moves an object or a body must therefore keep that matrix in line.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics::Body;
using physics::BodyKind;

PhysicsSystem& PhysicsSystem::install(World& world, PhysicsOptions options) {
    PhysicsSystem& p = world.provide(std::make_shared<PhysicsSystem>(world, std::move(options)));
    // The service is looked up on each run, so the callback does nothing once the world no longer
    // has it.
    world.addSystem(FramePhase::Physics, [&world] {
        if (auto* ps = world.service<PhysicsSystem>()) ps->step(world.time().fixedDeltaTime);
    });
    world.addSystem(FramePhase::Render, [&world] {
        if (auto* ps = world.service<PhysicsSystem>()) ps->interpolate();
    });
    world.addOriginListener([&world](glm::vec3 shift) {
        if (auto* ps = world.service<PhysicsSystem>()) ps->shiftOrigin(shift);
    });
    return p;
}

void PhysicsSystem::shiftOrigin(glm::vec3 shift) {
    const btVector3 s = physics::toBt(shift);
    for (auto& [id, bp] : impl_->bodies) {
        Body& b = *bp;
        btTransform pose = b.bt->getWorldTransform();
        pose.setOrigin(pose.getOrigin() + s);
        b.bt->setWorldTransform(pose);
        if (auto* r = btRigidBody::upcast(b.bt.get())) {
            // Kinematic bodies take their velocity from this one's distance to
            // the pose: moved together, no speed comes of the shift.
            btTransform before = r->getInterpolationWorldTransform();
            before.setOrigin(before.getOrigin() + s);
            r->setInterpolationWorldTransform(before);
        }
        // Both poses move, or the next blend would smear the object across the shift.
        b.previous.position += shift;
        b.current.position += shift;
        // The object went by the same shift: what the last sync saw, shifted,
        // is no move by code. A move by code made earlier in the frame still is.
        glm::mat4 expected = b.lastMatrix;
        expected[3] += glm::vec4(shift, 0.0f);
        const glm::mat4& now = b.object->transform().localToWorld();
        // Adding the shift here and recomputing the matrix can round differently, more so far out:
        // the slack is 0.0001 at the origin and about 0.1 at a distance of 1000.
        const float slack = 1e-4f * (1.0f + glm::length(glm::vec3(now[3])));
        const bool sameTurn = now[0] == expected[0] && now[1] == expected[1] && now[2] == expected[2];
        // Within the slack the actual matrix is stored, because interpolate() compares exactly.
        // Otherwise the expected one is, so the difference still shows as a move by code.
        b.lastMatrix = sameTurn && glm::length(glm::vec3(now[3] - expected[3])) <= slack ? now : expected;
    }
    // The broadphase still holds boxes at the old places, and a query before the next step would
    // search there.
    for (auto& w : impl_->worlds) w->world->updateAabbs();
}

PhysicsSystem::PhysicsSystem(World& world, PhysicsOptions options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::step(float dt) {
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(dt > 0)) return;
    impl_->sync(true);
    for (auto& [id, b] : impl_->bodies)
        if (auto* rb = btRigidBody::upcast(b->bt.get())) b->velocityBefore = physics::toGlm(rb->getLinearVelocity());
    // With 0 substeps Bullet advances once by exactly dt, without its own accumulator; the
    // fixed-step loop is the caller's.
    for (auto& w : impl_->worlds) w->world->stepSimulation(dt, 0);
    impl_->writeBack();
    // Comes after the write-back, so callbacks see transforms where the step left them.
    impl_->collectAndDispatchEvents();
    impl_->buildPending(); // what the callbacks enabled
    impl_->dropUnloadedWorlds();
}

void PhysicsSystem::interpolate() {
    const Time& time = impl_->world.time();
    if (!(time.fixedDeltaTime > 0)) return;
    // With a fixed step of 0.02, time 1.05 and fixedTime 1.04 give 0.5, halfway between the last
    // two poses. Drawing thus trails the simulation by up to one step, and the clamp prevents
    // extrapolation.
    const float alpha = std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
    for (auto& [id, bp] : impl_->bodies) {
        Body& b = *bp;
        if (b.kind != BodyKind::Dynamic || !b.rigidbody->interpolate) continue;
        Transform& t = b.object->transform();
        if (t.localToWorld() != b.lastMatrix) continue; // moved by code since the step: leave it
        t.setPositionAndRotation(glm::mix(b.previous.position, b.current.position, alpha),
                                 glm::slerp(b.previous.rotation, b.current.rotation, alpha));
        // Remembers the blended matrix, or the next frame would take this write for a move by code
        // and stop blending.
        b.lastMatrix = t.localToWorld();
    }
}

const CollisionMatrix& PhysicsSystem::collisionMatrix() const { return impl_->matrix; }

void PhysicsSystem::setLayerCollision(int a, int b, bool collide) {
    impl_->matrix.setCollides(a, b, collide);
    impl_->refreshPairs();
}

void PhysicsSystem::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    // Pairs are stored under both colliders. The second lookup may rehash the map, but references
    // to its elements stay valid.
    auto& ia = impl_->ignores[&a];
    auto& ib = impl_->ignores[&b];
    // Removing first keeps a repeated call from storing the pair twice, and is all that
    // un-ignoring needs.
    std::erase(ia, &b);
    std::erase(ib, &a);
    if (ignore) {
        ia.push_back(&b);
        ib.push_back(&a);
    }
    if (ia.empty()) impl_->ignores.erase(&a);
    if (ib.empty()) impl_->ignores.erase(&b);
    impl_->refreshPairs();
}

bool PhysicsSystem::collisionIgnored(const Collider& a, const Collider& b) const {
    auto it = impl_->ignores.find(&a);
    // One side is enough, since both lists are kept alike.
    return it != impl_->ignores.end() && std::find(it->second.begin(), it->second.end(), &b) != it->second.end();
}

glm::vec3 PhysicsSystem::gravity() const { return impl_->options.gravity; }

void PhysicsSystem::setGravity(glm::vec3 g) {
    impl_->options.gravity = g;
    for (auto& w : impl_->worlds) w->world->setGravity(physics::toBt(g));
    // Bullet's world hands new gravity only to bodies that are awake, so sleeping ones are set
    // here and woken; otherwise they would stay at rest under the old pull.
    for (auto& [id, b] : impl_->bodies)
        if (b->kind == BodyKind::Dynamic && b->useGravity)
            if (auto* rb = btRigidBody::upcast(b->bt.get())) {
                rb->setGravity(physics::toBt(g));
                rb->activate(true);
            }
}

size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsSystem::bulletWorldCount() const { return impl_->worlds.size(); }

btDiscreteDynamicsWorld* PhysicsSystem::bulletWorld(const Scene& scene) const {
    for (auto& w : impl_->worlds)
        if (w->scene == &scene) return w->world.get();
    return nullptr;
}

void PhysicsSystem::syncNow() { impl_->sync(true); }

void PhysicsSystem::enlist(Collider& c) { impl_->markPending(c.gameObject()); }
void PhysicsSystem::enlist(Rigidbody& r) { impl_->markPending(r.gameObject()); }

void PhysicsSystem::delist(Collider& c) {
    // A disabled collider forgets the pairs it was told to ignore.
    if (auto it = impl_->ignores.find(&c); it != impl_->ignores.end()) {
        // The collider's own list leads to every list that names it. The keys are raw addresses,
        // so one left behind could later match a different collider created at the same place.
        for (const Collider* other : it->second) {
            auto jt = impl_->ignores.find(other);
            if (jt == impl_->ignores.end()) continue;
            std::erase(jt->second, &c);
            if (jt->second.empty()) impl_->ignores.erase(jt);
        }
        impl_->ignores.erase(&c);
    }
    // Its body goes now (the collider may be about to be destroyed); the unit
    // it was part of is built again without it.
    if (auto* b = static_cast<Body*>(c.physicsBody)) impl_->dropUnit(*b->unit);
    impl_->dropBodies(c.gameObject());
    impl_->markPending(c.gameObject());
}

// The body's colliders, its own and its descendants', become whatever they are without it.
void PhysicsSystem::delist(Rigidbody& r) { impl_->dropUnit(r.gameObject()); }

} // namespace engine
