#pragma once
// Registers the physics components for scene files: "BoxCollider",
// "SphereCollider", "CapsuleCollider", "MeshCollider", "HeightfieldCollider"
// and "Rigidbody".
#include "engine/core/component_type.h"

namespace engine {
void registerPhysicsComponents(ComponentRegistry& registry);
}
