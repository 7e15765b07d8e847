#pragma once
// The picture the game draws, when it is not the window's own framebuffer.
//
// Full screen takes the desktop's size, whatever the display is, but the
// game asks for its own resolution (1920x1080): the frame is then drawn at
// that size into a ScreenTarget and presented scaled to fit the window, its
// shape kept, with black bars where the shapes differ. Everything that draws
// "to the screen" (the renderer's cameras without a target texture, the
// interface, the capture) draws into screenFramebuffer(): 0, the window's
// own, unless a target is in use.
//
//   ScreenTarget target;
//   if (target.ensure({1920, 1080})) setScreenFramebuffer(target.framebuffer());
//   ... the frame draws; a screenshot reads screenFramebuffer() ...
//   target.present(window.drawableSize());   // into framebuffer 0, then swap
//
// Owns: one framebuffer with a colour and a depth-stencil renderbuffer.
// Callers must not: use it without a current GL context, keep
// screenFramebuffer() pointing at a released target, or release it after the
// context is gone.
#include <glm/vec2.hpp>

namespace engine::render {

// The framebuffer that stands for the screen in the current GL context.
unsigned screenFramebuffer();
void setScreenFramebuffer(unsigned framebuffer);

// Where a picture of `content` pixels lands inside `window` pixels when scaled
// to fit with its shape kept: the offset of its lower left corner and its
// size, both in whole pixels, centred. Zero size when either is empty.
struct FitRect {
    glm::ivec2 offset{0};
    glm::ivec2 size{0};
    friend bool operator==(const FitRect&, const FitRect&) = default;
};
FitRect fitInside(glm::ivec2 content, glm::ivec2 window);

class ScreenTarget {
public:
    ScreenTarget() = default;
    ~ScreenTarget();
    ScreenTarget(const ScreenTarget&) = delete;
    ScreenTarget& operator=(const ScreenTarget&) = delete;

    // Makes (or remakes, for a new size) the framebuffer. False (logged once
    // per size) when GL refuses it; nothing is left half-made.
    bool ensure(glm::ivec2 size);
    void release();
    bool valid() const { return framebuffer_ != 0; }
    unsigned framebuffer() const { return framebuffer_; }
    glm::ivec2 size() const { return size_; }

    // Draws the picture into the window's framebuffer (0) scaled to fit,
    // the bars black, and leaves framebuffer 0 bound for the swap.
    void present(glm::ivec2 windowSize) const;

private:
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 size_{0};
    glm::ivec2 refusedSize_{0};
};

} // namespace engine::render
