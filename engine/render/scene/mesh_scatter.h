#pragma once
// MeshScatter: many copies of one model strewn over a ring around its object
// (trees along a shore, reeds at the waterline, lily pads on a pond), placed
// from a seed so the same fields always give the same picture. The copies are
// draw items, not scene objects: they cost no transforms or hooks.
//
//   {"type": "MeshScatter", "fields": {"model": "tree_pine", "count": 30, "seed": 4,
//     "innerRadius": 40, "outerRadius": 70, "arcStart": 150, "arcEnd": 390,
//     "scaleRange": [0.8, 1.5], "ground": "Lake Basin", "avoid": [[0, 34, 14]]}}
//
// Placement, in the object's space: a point at a random angle between arcStart
// and arcEnd (degrees from +X towards -Z, as seen from above: 90 is straight
// ahead of an unturned object) and a random distance between the radii
// (spread evenly over the area); points inside an `avoid` circle [x, z,
// radius] are dropped, not moved (so the count is an upper bound). Each copy
// gets a random turn about Y (with `randomYaw`) and a uniform scale within
// scaleRange. Heights: on the `ground` terrain when set, else at the object's
// own height, plus heightOffset.
// Far copies: a camera farther than `farDistance` from a copy (metres to the
// nearest point of its bounds) draws it with the far model, `farModel` when
// named, else the model itself built at half detail (model_file.h: half the
// sides, fewer but wider blades in a clump). Parts are paired by material; a part the far model has
// no material for keeps its full mesh. farDistance 0: always the full model.
// Distant copies: with `distantModel` named (a coarser one still, a tree as a
// few low lumps), a copy farther than `distantDistance` is drawn with it, and
// so is every copy in a camera that draws far meshes only (the water's
// reflection, render/camera.h); distantDistance 0 keeps it for those cameras
// alone. Paired by material too: a part the distant model has no material
// for keeps its far mesh. Empty (the default): two levels, near and far.
// Loaded with its scene file, it reads its models and places its copies in
// prepare() (behind the loading bar; the ground's shape is its fields, it
// need not have woken); they are placed again whenever a field, the ground
// or either object's pose changes.
// Owns: its fields and the placements (rebuilt only when a field changes).
// Bad model or material names are logged once, like MeshRenderer's; a bad
// far model too, and the copies are then drawn in full at any distance; a
// bad distant model likewise, and the copies then have no distant level.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/scene/mesh_renderer.h"

namespace engine {

class RenderSystem;
class Terrain;

constexpr int kMaxScatterCount = 4096;

class MeshScatter : public Component {
public:
    std::string model;
    std::string material; // empty: the model's own
    glm::vec4 color{1.0f};
    int count = 10;
    int seed = 1;
    float innerRadius = 0.0f;
    float outerRadius = 10.0f;
    float arcStart = 0.0f;
    float arcEnd = 360.0f;
    glm::vec2 scaleRange{1.0f, 1.0f};
    bool randomYaw = true;
    float heightOffset = 0.0f;
    Ref<Terrain> ground;
    std::vector<glm::vec3> avoid;
    bool castShadows = true;
    float farDistance = 30.0f;
    std::string farModel; // empty: the model at half detail
    std::string distantModel; // empty: no distant level
    float distantDistance = 0.0f; // 0: the distant model in far-meshes-only cameras alone

    static void describe(TypeBuilder<MeshScatter>& t);
    void prepare() override;
    void onEnable() override;
    void onDisable() override;

    // Placements in the object's space, for the current fields.
    const std::vector<glm::mat4>& placements();
    // Resolves the model and placements if fields changed; false (logged once) when nothing can be drawn.
    bool resolve(RenderSystem& system);
    const std::vector<MeshRenderer::Part>& parts() const { return parts_; }
    // The model's local radius, which every part of a copy stretches its draw distance by.
    float wholeRadius() const { return wholeRadius_; }
    // For each part, the mesh far copies are drawn with (null: the part's own).
    const std::vector<const render::Mesh*>& farMeshes() const { return farMeshes_; }
    // For each part, the mesh distant copies are drawn with (null: the part has no distant level).
    const std::vector<const render::Mesh*>& distantMeshes() const { return distantMeshes_; }
    void forgetParts();

private:
    struct Layout {
        int count = 0, seed = 0;
        float innerRadius = 0, outerRadius = 0, arcStart = 0, arcEnd = 0;
        glm::vec2 scaleRange{0.0f};
        bool randomYaw = false;
        float heightOffset = 0;
        const Terrain* ground = nullptr;
        glm::mat4 groundPose{0.0f}; // where the ground and this object were when placed
        glm::mat4 selfPose{0.0f};
        std::vector<glm::vec3> avoid;
    };
    bool layoutChanged() const;
    void place();

    Layout placedFor_;
    bool placed_ = false;
    std::vector<glm::mat4> placements_;

    void resolveFar(RenderSystem& system);
    void resolveDistant(RenderSystem& system);

    std::string resolvedModel_, resolvedMaterial_, resolvedFarModel_, resolvedDistantModel_;
    glm::vec4 resolvedColor_{1.0f};
    unsigned generation_ = ~0u;
    bool ok_ = false;
    std::vector<MeshRenderer::Part> parts_;
    float wholeRadius_ = 0.0f;
    std::vector<const render::Mesh*> farMeshes_;
    std::vector<const render::Mesh*> distantMeshes_;
};

} // namespace engine
