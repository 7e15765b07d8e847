#pragma once
// A half-line in world space: where it starts and the unit direction it runs.
// Cameras make them from screen points (Camera::screenPointToRay); physics
// casts take them as they are.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f}; // unit length

    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
