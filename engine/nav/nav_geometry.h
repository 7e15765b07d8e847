#pragma once
// What a navigation mesh is baked from: the static colliders of one scene
// (solid, on objects without a moving Rigidbody, on the layers asked for),
// as world-space triangles. Mesh colliders give their model's triangles once
// the physics system has loaded them, so it is synced first.
#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"
#include "engine/physics/layer_mask.h"

namespace engine {

NavGeometry gatherStaticGeometry(World& world, const Scene& scene, LayerMask layers = kAllLayers);

} // namespace engine
