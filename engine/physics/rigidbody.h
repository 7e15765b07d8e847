#pragma once
// Rigidbody: makes the solid colliders of its object and of its descendants
// (down to, not through, another Rigidbody) one moving body with its mass: a
// duck built of parts falls as one. Its pose is its object's; the parts sit in
// it where their transforms put them (collider.h).
//
//   {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false}}
//   {"type": "Rigidbody", "fields": {"isKinematic": true}}
//
// Dynamic (the default): moved by the fixed step, which writes its pose back
// to the transform; gravity applies while `useGravity` is on (switch it at any
// time, the next step follows). Moving the transform by code teleports the body
// there, keeping its velocity. Kinematic: follows its transform, pushes dynamic
// bodies, is not pushed; it does not collide with statics or other kinematics.
// `interpolate`: the pose drawn between two fixed steps is blended from the
// last two steps' poses (one step behind, smooth at any frame rate); the
// physics pose is used again by the next step.
//
// Owns: its fields. The Bullet body belongs to the PhysicsSystem.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace engine {

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool interpolate = false;
    bool freezeRotation = false;

    static void describe(TypeBuilder<Rigidbody>& t);
    void onEnable() override;
    void onDisable() override;

    void setUseGravity(bool on) { useGravity = on; }
    // Zero until the body exists (the fixed step after enabling).
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    // An instant change of momentum (newton seconds), at the centre of mass.
    void addImpulse(glm::vec3 impulse);
    // A force (newtons) applied over the next fixed step.
    void addForce(glm::vec3 force);
    bool hasBody() const { return physicsBody != nullptr; }

    // Set by the physics system: opaque to everyone else.
    void* physicsBody = nullptr;
};

} // namespace engine
