/*
 * Both readers select a framebuffer and colour buffer, then share one helper that copies the
 * pixels out and turns them top row first. Reading the screen leaves its read binding in place,
 * while reading a render texture puts the earlier one back.
 */
#include "engine/render/capture.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_target.h"

namespace engine::render {

namespace {

Image readBound(int width, int height) {
    Image image = Image::filled(width, height, {0, 0, 0, 0});
    if (image.empty()) return image;
    // Rows must arrive without padding, as Image stores them, whatever alignment was set earlier.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL's rows start at the bottom; images start at the top.
    image.flipVertically();
    return image;
}

} // namespace

Image readScreen(glm::ivec2 size) {
    const unsigned screen = screenFramebuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
    // A framebuffer object has colour attachments but no back buffer, and the default framebuffer
    // (0) is the other way round.
    glReadBuffer(screen ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    return readBound(size.x, size.y);
}

Image readRenderTexture(const RenderTexture& texture) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, texture.framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    Image image = readBound(texture.width(), texture.height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

bool saveScreenshot(const std::string& path, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        logLine("screenshot: nothing to capture for '" + path + "' (screen size " + std::to_string(size.x) + "x" +
                std::to_string(size.y) + ")");
        return false;
    }
    return writePng(path, readScreen(size));
}

} // namespace engine::render
