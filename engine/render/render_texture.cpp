/*
 * Builds the colour texture, the depth renderbuffer and the framebuffer joining them in one call,
 * storing each in the object as soon as it is made. A failed completeness check can therefore just
 * return: dropping the only reference runs the destructor, which frees the framebuffer and depth
 * buffer.
 */
#include "engine/render/render_texture.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::render {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, std::string name, int depthBits) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Tested before any GL object exists, so a refusal leaves nothing to release.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        logLine("render texture '" + name + "': refused size " + std::to_string(width) + "x" +
                std::to_string(height) + " (1 to " + std::to_string(maxSize) + " per side)");
        return nullptr;
    }
    // std::make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<RenderTexture> rt(new RenderTexture());
    rt->width_ = width;
    rt->height_ = height;
    rt->depthBits_ = depthBits == 16 ? 16 : 24;

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter reads mipmaps; with level 0 alone the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The name is moved away here, so the log line below reads it back through rt->name().
    rt->colour_ = Texture::adopt(tex, width, height, std::move(name));

    glGenRenderbuffers(1, &rt->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &rt->framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt->depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is tested, so success and failure both leave framebuffer 0 bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logLine("render texture '" + rt->name() + "': framebuffer incomplete (status " + std::to_string(status) + ")");
        return nullptr;
    }
    return rt;
}

RenderTexture::~RenderTexture() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

} // namespace engine::render
