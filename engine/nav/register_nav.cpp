/*
 * Ties the type names written in scene files to the two navigation component classes.
 */
#include "engine/nav/register_nav.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"

namespace engine {

void registerNavComponents(ComponentRegistry& registry) {
    registry.add<NavMeshSurface>("NavMeshSurface");
    registry.add<NavMeshAgent>("NavMeshAgent");
}

} // namespace engine
