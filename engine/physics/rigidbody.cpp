/*
 * Connects the component to its Bullet body through physicsBody, which the physics system sets.
 * Enabling and disabling only enlist and delist the component with that service, if the world has
 * one. While there is no body, the getters return zero, and new velocities, impulses and forces
 * are dropped, not queued.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_impl.h"

namespace engine {

namespace {
// upcast gives null for a collision object that is not a rigid body, so one null check covers both
// cases.
btRigidBody* btBody(void* body) {
    return body ? btRigidBody::upcast(static_cast<physics::Body*>(body)->bt.get()) : nullptr;
}
} // namespace

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("interpolate", &Rigidbody::interpolate)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .method("UseGravity", &Rigidbody::setUseGravity);
}

void Rigidbody::onEnable() {
    if (auto* ps = world().service<PhysicsSystem>()) ps->enlist(*this);
}

void Rigidbody::onDisable() {
    if (auto* ps = world().service<PhysicsSystem>()) ps->delist(*this);
}

glm::vec3 Rigidbody::velocity() const {
    btRigidBody* b = btBody(physicsBody);
    return b ? physics::toGlm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (btRigidBody* b = btBody(physicsBody)) {
        b->setLinearVelocity(physics::toBt(v));
        // Bullet lets resting bodies sleep and does not move them; without this wake-up the new
        // velocity could go unused.
        b->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = btBody(physicsBody);
    return b ? physics::toGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::addImpulse(glm::vec3 impulse) {
    if (btRigidBody* b = btBody(physicsBody)) {
        // The velocity changes at once by impulse over mass: 6 on a mass of 2 adds 3.
        b->applyCentralImpulse(physics::toBt(impulse));
        b->activate(true);
    }
}

void Rigidbody::addForce(glm::vec3 force) {
    if (btRigidBody* b = btBody(physicsBody)) {
        b->applyCentralForce(physics::toBt(force));
        b->activate(true);
    }
}

} // namespace engine
