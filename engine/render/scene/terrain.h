#pragma once
// Terrain: draws a TerrainShape (terrain_shape.h) at its object's transform,
// in chunks that are culled one by one.
//
//   {"type": "Terrain", "fields": {"size": [260, 260], "basinRadius": 34, "seed": 9}}
//
// The fields are the TerrainShape's, by the same names, plus `material`
// (a shared material, "ground" by default), `castShadows` and
// `coarseDistance`: a camera farther than that from a chunk (metres to its
// nearest point) draws it on a grid a quarter as fine (or coarser), whose
// skirts close the gap to a fine neighbour (0: always the fine grid). The
// chunks the shore runs through keep the fine grid at any distance, but for
// cameras that draw far meshes only (a mirror's). Small chunks let the view
// cull most of the ground and let the distance pick the grid finely; each
// chunk is a draw call.
// Owns: its fields. The meshes belong to the render system, which builds each
// distinct shape once and shares it. A bad material name writes one log line
// naming the object and the field, and nothing is drawn.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/scene/render_system.h"
#include "engine/render/scene/terrain_shape.h"

namespace engine {

class Terrain : public Component, public TerrainShape {
public:
    std::string material = "ground";
    bool castShadows = true;
    float coarseDistance = 40.0f;

    static void describe(TypeBuilder<Terrain>& t);
    // Builds the meshes before the scene shows (the noise behind a shape is
    // the heaviest thing on a scene's first frame).
    void prepare() override;
    void onEnable() override;
    void onDisable() override;

    const TerrainShape& shape() const { return *this; }

    // World height of the ground below or above a world point (the object's
    // rotation and scale are taken into account).
    float sampleHeight(const glm::vec3& worldPoint) const;

    // Resolves the shape and material if they changed; false (logged once) when nothing can be drawn.
    bool resolve(RenderSystem& system);
    const std::vector<RenderSystem::TerrainChunk>* chunks() const { return chunks_; }
    const render::Material* resolvedMaterial() const { return material_; }
    // Forgets the resolved meshes (the render system is shutting down).
    void forgetChunks();

private:
    TerrainShape resolvedShape_;
    std::string resolvedMaterial_;
    unsigned generation_ = ~0u;
    bool ok_ = false;
    const std::vector<RenderSystem::TerrainChunk>* chunks_ = nullptr;
    const render::Material* material_ = nullptr;
};

} // namespace engine
