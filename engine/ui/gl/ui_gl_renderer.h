#pragma once
// Draws the UI system's frame with OpenGL 3.3 core, through Dear ImGui's
// OpenGL3 backend, into whatever framebuffer is bound (the window's, after
// the 3D frame). ImGui makes one draw call per run of commands that share a
// texture, so the small pictures share one (engine/ui/gl/sprite_atlas.h):
// consecutive pictures go out together. The others (large ones, tiled ones,
// any that no longer fit) become GL textures of their own on first use
// (linear filtering, mipmapped, repeating so tiled images work); both kinds
// sample the same texels.
//
//   ui.attachRenderer(engine::makeGlUiRenderer());  // GL context current
//   ...
//   ui.detachRenderer();                           // before the context goes
//
// The font atlas goes up as one channel (GL_R8 read as white with that alpha).
// Texts stay in it rather than in the pictures' texture: glyphs are read at
// their one baked level where pictures are mipmapped, and on the software
// rasteriser a shader that chose between the two per pixel paid for both
// reads on every pixel, more than the draw calls it saved.
//
// Owns: the backend's shader, buffers and font texture, the shared pictures'
// texture and one texture per other picture drawn. Callers must not use it
// without its GL context current.
#include <memory>

#include "engine/ui/ui_renderer.h"

namespace engine {

std::unique_ptr<UiRenderer> makeGlUiRenderer();

} // namespace engine
