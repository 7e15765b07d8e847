/*
 * Hands the surface to NavSystem while it is enabled and turns its fields into bake settings.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/nav/nav_system.h"

namespace engine {

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .field("layerMask", &NavMeshSurface::layerMask);
}

// Enlisting only queues the surface; the bake or cache read starts at the system's next prepare().
// Without a NavSystem nothing happens.
void NavMeshSurface::onEnable() {
    if (auto* ns = world().service<NavSystem>()) ns->enlist(*this);
}

void NavMeshSurface::onDisable() {
    if (auto* ns = world().service<NavSystem>()) ns->delist(*this);
}

// layerMask is left out because it chooses which colliders are gathered, not how they are baked;
// NavSystem reads it from the surface itself.
NavBakeSettings NavMeshSurface::settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

} // namespace engine
