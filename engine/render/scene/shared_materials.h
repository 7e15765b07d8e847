#pragma once
// The materials every scene can name, made once when the render system
// starts (which also warms their shaders up, so the first frame of a scene
// does not stall on compiles):
//   "lit"     ordinary solid surfaces
//   "reed"    two-sided blades that bend in the wind
//   "leaves"  tree canopies, softly lit, a slight sway
//   "water"   the lake surface (drawn before other opaque things: it hides the bed)
//   "unlit"   flat colour, no light (markers, far cut-outs)
//   "ground"  terrain: lit with a fine grain texture
// plus the sky material the active RenderSettings paints (not named here:
// renderers cannot draw with it).
//
// Owns: nothing; the table it fills holds the materials.
// Callers must not: call it before Renderer::init() succeeded.
#include <memory>

#include "engine/render/model.h"

namespace engine::render {
class Renderer;
class Material;
} // namespace engine::render

namespace engine {

// Fills `table` with the named materials and returns the sky; false (logged)
// when a shader is missing.
bool makeSharedMaterials(render::Renderer& renderer, render::MaterialTable& table,
                         std::shared_ptr<render::Material>& sky);

} // namespace engine
