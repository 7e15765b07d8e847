/*
 * Offscreen colour targets with a depth buffer, optionally holding two pictures so that one can be
 * shown while the next is drawn. For such a pair, beginFrame() settles once per frame whether to
 * draw, which picture is shown and which framebuffer receives the drawing, and markDrawn() then
 * records the frame in the chosen picture. Those recorded numbers drive the next frame's
 * decisions, with 0 standing for never drawn. A target with one picture skips this and draws every
 * frame.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::render {

namespace {
// Storage starts with undefined contents. The minifying filter must be set because GL's default
// expects mipmaps, which are not made here.
GLuint makeColour(int width, int height) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// A framebuffer of `colour` and `depth`; its completeness status.
GLenum attach(GLuint& framebuffer, GLuint colour, GLuint depth) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return status;
}
} // namespace

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, std::string name, int depthBits,
                                                     bool aFrameLate) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        logLine("render texture '" + name + "': refused size " + std::to_string(width) + "x" +
                std::to_string(height) + " (1 to " + std::to_string(maxSize) + " per side)");
        return nullptr;
    }
    std::shared_ptr<RenderTexture> rt(new RenderTexture());
    rt->width_ = width;
    rt->height_ = height;
    rt->depthBits_ = depthBits == 16 ? 16 : 24;

    const GLuint tex = makeColour(width, height);
    // Must run before the next line, which moves `name` away.
    if (aFrameLate) rt->back_.reset(new Texture(makeColour(width, height), width, height, name + " (next picture)"));
    rt->colour_ = Texture::adopt(tex, width, height, std::move(name));

    glGenRenderbuffers(1, &rt->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, rt->depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLenum status = attach(rt->pictures_[0].framebuffer, tex, rt->depth_);
    // Both framebuffers share one depth buffer, so depth left by one picture has to be cleared
    // before drawing the other.
    if (rt->back_ && status == GL_FRAMEBUFFER_COMPLETE)
        status = attach(rt->pictures_[1].framebuffer, rt->back_->glName(), rt->depth_);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logLine("render texture '" + rt->name() + "': framebuffer incomplete (status " + std::to_string(status) + ")");
        // Dropping `rt` runs the destructor, which frees the framebuffers and depth buffer made so
        // far.
        return nullptr;
    }
    return rt;
}

RenderTexture::~RenderTexture() {
    for (const Picture& p : pictures_)
        if (p.framebuffer) glDeleteFramebuffers(1, &p.framebuffer);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

// A negative count would turn into a huge unsigned number in the frame comparisons.
void RenderTexture::setRedrawFrames(int frames) { redrawFrames_ = std::max(frames, 1); }

bool RenderTexture::drawsIn(std::uint64_t frame) const {
    if (!back_) return true;
    if (begun_ == frame) return drawing_;
    const std::uint64_t last = lastDrawnFrame();
    return last == 0 || frame >= last + static_cast<std::uint64_t>(redrawFrames_);
}

std::uint64_t RenderTexture::pictureShownIn(std::uint64_t frame) const {
    // Asked once the frame has begun (and perhaps drawn), the answer is the
    // one beginFrame() acted on.
    if (begun_ == frame) return shownFrom_;
    const std::uint64_t last = lastDrawnFrame();
    // With redrawFrames_ 2 and a picture drawn in frame 10, frames 11 and 12 show it and 12 draws
    // the next; if 12 draws nothing, 13 is too late for it and shows its own.
    const bool earlier = back_ && last > 0 && last < frame && frame - last <= static_cast<std::uint64_t>(redrawFrames_);
    return earlier ? last : frame;
}

void RenderTexture::beginFrame(std::uint64_t frame) {
    if (!back_ || begun_ == frame) return;
    drawing_ = drawsIn(frame);
    shownFrom_ = pictureShownIn(frame);
    // Set only after both questions above, which answer from the stored values once begun_
    // matches.
    begun_ = frame;
    if (shownFrom_ == frame) {
        drawInto_ = shown_;
        return;
    }
    const int latest = pictures_[0].drawnIn >= pictures_[1].drawnIn ? 0 : 1;
    if (latest != shown_) {
        // Framebuffers stay attached to the GL textures, so shown_ must change together with the
        // swap; colour_ remains the same object for its holders.
        Texture::swapNames(*colour_, *back_);
        shown_ = latest;
    }
    // A frame that draws none leaves framebuffer() naming the latest picture.
    drawInto_ = drawing_ ? 1 - shown_ : shown_;
}

// Call after beginFrame(), which picks drawInto_ for this frame.
void RenderTexture::markDrawn(std::uint64_t frame) { pictures_[drawInto_].drawnIn = frame; }

std::uint64_t RenderTexture::lastDrawnFrame() const {
    return std::max(pictures_[0].drawnIn, pictures_[1].drawnIn);
}

// The next frame to begin then draws, and shows its own picture instead of an earlier one.
void RenderTexture::forgetPictures() {
    pictures_[0].drawnIn = pictures_[1].drawnIn = 0;
}

} // namespace engine::render
