/*
 * Keeps an offscreen framebuffer with colour and depth-stencil storage, and copies its picture,
 * scaled and centred, to the window. ensure() has to succeed before there is anything to draw
 * into; present() then clears the window to black and blits the picture over it. The screen
 * framebuffer number is separate program-wide state that is only stored and returned here.
 */
#include "engine/render/screen_target.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::render {

namespace {
// One GL context per program draws the game; the value follows it.
unsigned g_screenFramebuffer = 0;
} // namespace

unsigned screenFramebuffer() { return g_screenFramebuffer; }
void setScreenFramebuffer(unsigned framebuffer) { g_screenFramebuffer = framebuffer; }

FitRect fitInside(glm::ivec2 content, glm::ivec2 window) {
    // Empty sizes leave early, which also keeps zero out of the divisions below.
    if (content.x <= 0 || content.y <= 0 || window.x <= 0 || window.y <= 0) return {};
    // The smaller ratio lets the whole picture fit: 1280x720 in a 1920x1200 window scales by 1.5
    // to 1920x1080, with an offset of 60 above and below.
    const double scale = std::min(double(window.x) / content.x, double(window.y) / content.y);
    FitRect r;
    r.size = glm::ivec2(std::min(window.x, int(std::lround(content.x * scale))),
                        std::min(window.y, int(std::lround(content.y * scale))));
    r.offset = (window - r.size) / 2;
    return r;
}

ScreenTarget::~ScreenTarget() { release(); }

// Zeroing the names makes a second call harmless. The destructor comes through here, so the GL
// context must still be current if storage exists.
void ScreenTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    size_ = glm::ivec2(0);
}

bool ScreenTarget::ensure(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return false;
    if (framebuffer_ && size == size_) return true;
    release();
    // Read after release(), because deleting a bound framebuffer resets the binding to 0; the
    // caller's binding is put back once the new one is checked.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok) {
        // Creation is retried on each call, but the same refused size is logged only once in a
        // row.
        if (refusedSize_ != size)
            logLine("screen: no " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                    " picture to draw into; drawing at the window's size");
        refusedSize_ = size;
        release();
        return false;
    }
    size_ = size;
    return true;
}

void ScreenTarget::present(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissoring would clip both the clear and the blit; it stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const FitRect fit = fitInside(size_, windowSize);
    if (framebuffer_ && fit.size.x > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        // Equal sizes copy pixel for pixel, so filtering is used only when the picture is scaled.
        glBlitFramebuffer(0, 0, size_.x, size_.y, fit.offset.x, fit.offset.y, fit.offset.x + fit.size.x,
                          fit.offset.y + fit.size.y, GL_COLOR_BUFFER_BIT, fit.size == size_ ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine::render
