/*
 * Binds the collider and rigid body classes to the type names scene files use for them, so
 * changing a string here stops existing scenes from finding that component.
 */
#include "engine/physics/register_physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/heightfield_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<HeightfieldCollider>("HeightfieldCollider");
    registry.add<Rigidbody>("Rigidbody");
}

} // namespace engine
