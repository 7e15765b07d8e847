#pragma once
// NavMeshSurface: asks for a navigation mesh for its scene, and says how to
// bake it. One per scene (a second one is ignored, with a log line).
//
//   {"type": "NavMeshSurface", "fields": {"agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.25}}
//
// The mesh covers the scene's static colliders on the layers of `layerMask`
// (-1: all). Fields: agentRadius, agentHeight, agentMaxClimb, agentMaxSlope
// (degrees), cellSize, cellHeight, layerMask. Baked once for a given scene
// content and these values, then read from the cache (engine/nav/nav_cache.h).
#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/nav/nav_bake.h"

namespace engine {

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    int layerMask = -1;

    static void describe(TypeBuilder<NavMeshSurface>& t);
    void onEnable() override;
    void onDisable() override;

    NavBakeSettings settings() const;
};

} // namespace engine
