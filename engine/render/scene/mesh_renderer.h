#pragma once
// MeshRenderer: draws a model file or a primitive at its object's transform,
// on its object's layer.
//
//   {"type": "MeshRenderer", "fields": {"model": "duck"}}
//   {"type": "MeshRenderer", "fields": {"primitive": "box", "color": "#c03020", "material": "lit"}}
//
// `model` names content/models/<model>.json; `primitive` is one of "box"
// (1 x 1 x 1), "sphere" (diameter 1), "capsule" (diameter 1, height 2),
// "cylinder" (diameter 1, height 2) or "plane" (10 x 10, facing +Y).
// `material` names a shared material of the render system; empty means the
// model's own materials, or "lit" for a primitive. `color` multiplies the
// material's "_Color" where its shader has one (white leaves it alone).
// A model with a front faces -Z, its object's forward (engine/core/transform.h),
// so turning the object to look somewhere turns the model's front there.
// `castShadows` puts it into the shadow map; `shadowsOnly` keeps it out of
// every camera's view while its shadow still falls.
// Far away: a camera farther than `farDistance` from it (metres to the
// nearest point of its bounds; a reflection stretches that, render_list.h
// lodMesh) draws the far model, `farModel` when named, else the model built
// at half detail, parts paired by material as MeshScatter's are. A moving
// renderer with a far model casts its shadow with it at any distance: a duck's
// shadow is a few texels of the map, and the map is redrawn every frame.
// farDistance 0 (the default): always the full model. A primitive has no far model.
//
// A renderer loaded with its scene file resolves its parts in prepare(),
// so the model file is read and its meshes made behind the loading bar
// instead of in the frame the scene wakes; one made at run time resolves
// them at its first frame.
// Owns: its fields and the parts it resolved (pointers into the render
// system's caches). Fields may be changed at run time; the next frame
// resolves them again. A bad name (or both or neither of model and
// primitive) writes one log line naming the object and the field, and the
// renderer draws nothing until its fields change.
// Callers must not: keep the pointers parts() returns past the render
// system's shutdown().
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace engine {

namespace render {
class Material;
class Mesh;
} // namespace render

class RenderSystem;

class MeshRenderer : public Component {
public:
    std::string model;
    std::string primitive;
    glm::vec4 color{1.0f};
    std::string material;
    bool castShadows = true;
    bool shadowsOnly = false; // cast its shadow (with castShadows) but be seen by no camera
    float farDistance = 0.0f;
    std::string farModel; // empty: the model at half detail

    static void describe(TypeBuilder<MeshRenderer>& t);
    void prepare() override;
    void onEnable() override;
    void onDisable() override;

    struct Part {
        const render::Mesh* mesh = nullptr;
        const render::Material* material = nullptr;
        const render::Mesh* farMesh = nullptr; // null: the part has no far mesh (farDistance 0, a primitive)
    };
    // Resolves the fields if they changed; false (logged once) when they cannot be drawn.
    bool resolve(RenderSystem& system);
    const std::vector<Part>& parts() const { return parts_; }
    // The local radius of the whole model the parts come from (its bounds'),
    // which every part's draw distance stretches by; 0 for a primitive.
    float wholeRadius() const { return wholeRadius_; }
    // Forgets the resolved parts (the render system is shutting down).
    void forgetParts();
    size_t triangleCount() const;
    // Called by the render system each frame with the object's matrix: true
    // once it has not changed for a second's worth of frames, so its shadow
    // can be kept in the cached map (a duck that lands does not flicker the
    // cache on and off).
    bool standsStill(const glm::mat4& localToWorld);

private:
    static constexpr int kStillFrames = 60;
    glm::mat4 lastMatrix_{0.0f};
    int stillFrames_ = 0;
    bool fail(const std::string& field, const std::string& why);
    void resolveFar(RenderSystem& system);

    // What the parts were resolved from; a change of any resolves again.
    struct Key {
        std::string model, primitive, material, farModel;
        glm::vec4 color{1.0f};
        bool far = false;
        unsigned generation = ~0u;
        bool operator==(const Key&) const = default;
    };
    Key resolvedFor_;
    bool resolvedOk_ = false;
    std::vector<Part> parts_;
    float wholeRadius_ = 0.0f;
};

} // namespace engine
