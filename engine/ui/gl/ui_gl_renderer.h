#pragma once
// Draws the UI system's frame with OpenGL 3.3 core into whatever framebuffer
// is bound (the window's, after the 3D frame): one draw call per ImGui
// command, so what shares a texture goes out together.
//
//   ui.attachRenderer(engine::makeGlUiRenderer());  // GL context current
//   ...
//   ui.detachRenderer();                           // before the context goes
//
// Textures, and why: on the software rasteriser the calling thread pays for
// every draw call and every texture switch, and the interface alternates
// pictures and texts. So two textures stay bound for the whole frame: the
// font atlas (one channel, GL_R8 read as white with that alpha) on unit 0,
// where every command's own texture goes, and the shared picture texture
// (engine/ui/gl/sprite_atlas.h: the small pictures) on unit 1. A picture in
// the shared texture is drawn with the font atlas's ImTextureID and texture
// coordinates whose u lies below 0 (its u in the shared texture minus 1): the
// shader reads the shared texture there, so texts and pictures in a row make
// one command. Every other texture coordinate the interface draws with is 0
// or above. Pictures that cannot share (large ones, tiled ones, a full shared
// texture) get a texture of their own, linear and mipmapped, repeating so
// tiled images work. The picture is the same either way (the UI's GL tests
// compare it with ImGui's own OpenGL3 backend).
//
// Owns: its shader, buffers, the font texture, the shared texture and one
// texture per picture that has its own. Callers must not use it without its
// GL context current.
#include <memory>

#include "engine/ui/ui_renderer.h"

namespace engine {

std::unique_ptr<UiRenderer> makeGlUiRenderer();

} // namespace engine
