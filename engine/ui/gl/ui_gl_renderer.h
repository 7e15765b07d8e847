#pragma once
// Draws the UI system's frame with OpenGL 3.3 core, through Dear ImGui's
// OpenGL3 backend, into whatever framebuffer is bound (the window's, after
// the 3D frame). Sprites become GL textures on first use (linear filtering,
// repeating so tiled images work).
//
//   ui.attachRenderer(engine::makeGlUiRenderer());  // GL context current
//   ...
//   ui.detachRenderer();                           // before the context goes
//
// The font atlas goes up as one channel (GL_R8 read as white with that alpha).
//
// Owns: the backend's shader, buffers and font texture, and one texture per
// sprite drawn. Callers must not use it without its GL context current.
#include <memory>

#include "engine/ui/ui_renderer.h"

namespace engine {

std::unique_ptr<UiRenderer> makeGlUiRenderer();

} // namespace engine
