#pragma once
// Making objects from a template ("prefab") at run time. The copies join the
// active scene and wake up at once (awake / onEnable), with every field set.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"

namespace engine {

// Returns the template's first root object, placed at position/rotation (and under
// parent when given), or nullptr with one log line when the template cannot be built.
GameObject* instantiate(World& world, const Prefab& prefab, glm::vec3 position,
                        glm::quat rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);

} // namespace engine
