#pragma once
// Colliders: the shapes physics knows a scene object by.
//
//   {"type": "BoxCollider",     "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}}
//   {"type": "SphereCollider",  "fields": {"radius": 0.3, "isTrigger": true}}
//   {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "direction": 1}}
//   {"type": "MeshCollider",    "fields": {"model": "rock"}}            (heightfield_collider.h,
//   {"type": "HeightfieldCollider", "fields": {"cells": 64}}             mesh_collider.h)
//
// Every collider has `isTrigger` (a volume that reports enter and exit instead
// of pushing back) and `center` (offset in the object's local space). Sizes are
// in the object's local space and follow its world scale.
//
// Which body a collider belongs to: the solid colliders of an object with a
// Rigidbody, and those of its descendants down to (not through) another
// Rigidbody, make up that one body (its parts: they move together and never
// push each other; moving a part within the tree moves its shape in the body);
// a solid collider under no Rigidbody is static (moved only when its transform
// is moved by code); a trigger is always a volume of its own that follows its
// transform, and one on a body's part never meets that body. Enabling,
// disabling or destroying a part, adding or removing the Rigidbody, or moving
// a collider's object into or out of a body's tree rebuilds that body.
//
// Owns: its fields. The Bullet objects belong to the PhysicsSystem, which
// builds them on the fixed step after the collider is enabled. Fields changed
// at run time take effect after refresh() (or a disable and enable); a moving
// body rebuilt by refresh() keeps its velocity.
// Callers must not: keep a Collider* across frames (use Ref<Collider>).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace engine {

class Collider;

// A contact that began this step, as seen from one of the two objects.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    glm::vec3 point{0.0f};            // a world point of the contact
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; // world normal, from the other object towards this one
    glm::vec3 relativeVelocity{0.0f}; // this body's velocity minus the other's
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Heightfield };

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    virtual ColliderShape shape() const = 0;
    void onEnable() override;
    void onDisable() override;
    // Rebuilds this collider's body on the next fixed step (after changing fields).
    void refresh();

    // The shape as triangles in the object's local space (center included),
    // appended to `vertices` / `indices`: what the navigation bake walks on.
    virtual void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const = 0;

    // Set by the physics system: opaque to everyone else.
    void* physicsBody = nullptr;
    int physicsChild = 0;

protected:
    // The fields every collider type lists first.
    template <class T>
    static void describeCommon(TypeBuilder<T>& t) {
        t.template field<bool>("isTrigger", &T::isTrigger).template field<glm::vec3>("center", &T::center);
    }
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    ColliderShape shape() const override { return ColliderShape::Box; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    static void describe(TypeBuilder<SphereCollider>& t);
};

// A capsule of total `height` (at least 2 * radius) along local axis
// `direction`: 0 X, 1 Y (the default), 2 Z.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

} // namespace engine
