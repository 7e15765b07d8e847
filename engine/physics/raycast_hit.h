#pragma once
// What a cast found: the point, the surface normal there, how far along the
// cast it lies and the collider. Collider pointers are good for the current
// frame only.
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f; // from the cast's origin, along its direction (for a sphere: of its centre)
    Collider* collider = nullptr;

    GameObject& gameObject() const;
};

// Whether a cast reports trigger volumes.
enum class TriggerQuery { Ignore, Collide };

} // namespace engine
