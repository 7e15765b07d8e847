#pragma once
// Frame capture: reading the screen or a render texture back into an Image,
// and saving the screen as a PNG.
//
// Owns: nothing. Reads the screen (screen_target.h: the default framebuffer's
// back buffer, or the full-screen picture drawn at the game's size), so call it after
// Renderer::render() and before Window::swap() (after a swap the back buffer
// is undefined). Images come back top row first, ready for writePng().
// Callers must not: call these without the GL context current; they stall the
// pipeline, so never every frame of normal play.
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace engine::render {

class RenderTexture;

Image readScreen(glm::ivec2 size);
Image readRenderTexture(const RenderTexture& texture);
// readScreen() then writePng(); false (logged) when the file cannot be written.
bool saveScreenshot(const std::string& path, glm::ivec2 size);

} // namespace engine::render
