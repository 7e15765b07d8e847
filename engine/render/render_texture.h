#pragma once
// RenderTexture: an offscreen target (colour texture + depth buffer) that a
// camera draws into and a material reads as an ordinary Texture.
//
// Owns: the framebuffer and depth renderbuffer; the colour Texture is shared,
// so a material that still holds it after the render texture is gone keeps a
// valid (no longer updated) picture. The size never changes after creation;
// make a new one to resize.
// A frame late: made with `aFrameLate`, it keeps two pictures. While the
// frame after the one that drew it renders, colour() shows that picture and
// the cameras draw the next into the other: the software rasteriser finishes
// all queued drawing before a draw samples a texture drawn in the same frame.
// A frame that follows none that drew it (the first, or after
// forgetPictures()) draws into the shown picture and samples it, as a plain
// render texture does.
// Redrawn every N frames (setRedrawFrames, a quality level's rate for
// secondary cameras): a frame late, its cameras draw only in the frames
// drawsIn() names, all of them or none (they share the picture); in
// between, the latest picture stays shown. A frame that draws shows the
// latest picture when it is at most N frames old, so the drawing never
// waits; the first, and any after forgetPictures() (a resize, another
// quality level, a new camera), draw at once and show their own.
// The renderer calls beginFrame(), asks drawsIn() and calls markDrawn();
// an owner that shows the picture through a matrix of the view it was
// drawn from (a reflection) asks pictureShownIn() which frame's to give.
// Callers must not: draw into it and sample it in the same camera (GL leaves
// that undefined), or use it without the GL context current.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine::render {

class RenderTexture {
public:
    // depthBits is 16 or 24 (anything else is taken as 24). Nullptr with a log
    // line when the size is not positive or the framebuffer is incomplete.
    static std::shared_ptr<RenderTexture> create(int width, int height, std::string name, int depthBits = 24,
                                                 bool aFrameLate = false);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    const std::string& name() const { return colour_->name(); }
    const std::shared_ptr<Texture>& colour() const { return colour_; }
    // Where this frame's cameras draw (between frames: the latest picture).
    std::uint32_t framebuffer() const { return pictures_[drawInto_].framebuffer; }
    bool aFrameLate() const { return back_ != nullptr; }

    // ---- frames (numbered from 1 by the renderer) ----
    // A frame late: a new picture every `frames` frames (1, the default:
    // every frame; less than 1 is taken as 1). Ignored by a plain texture,
    // whose picture is sampled in the frame that draws it.
    void setRedrawFrames(int frames);
    int redrawFrames() const { return redrawFrames_; }
    // Before any camera of frame `frame` draws: a frame late, shows the
    // latest picture when it is recent enough (pictureShownIn) and has its
    // cameras draw into the other. Once per frame; a second call in the
    // same frame changes nothing.
    void beginFrame(std::uint64_t frame);
    // Whether the cameras of frame `frame` draw into it: always for a plain
    // texture; a frame late, when there is no picture yet or the latest is
    // redrawFrames() old. After beginFrame(frame) it keeps the answer it
    // gave then, however many cameras have drawn since.
    bool drawsIn(std::uint64_t frame) const;
    // A camera of frame `frame` drew into framebuffer().
    void markDrawn(std::uint64_t frame);
    // The frame that drew the latest picture; 0 before any.
    std::uint64_t lastDrawnFrame() const;
    // The frame whose picture colour() holds while frame `frame` draws: the
    // latest, when an earlier frame at most redrawFrames() before drew it;
    // else `frame` itself (it draws and samples its own picture).
    std::uint64_t pictureShownIn(std::uint64_t frame) const;
    // The next frame draws and shows its own picture (a cut to another view).
    void forgetPictures();

private:
    RenderTexture() = default;
    struct Picture {
        std::uint32_t framebuffer = 0;
        std::uint64_t drawnIn = 0; // frame
    };
    int width_ = 0;
    int height_ = 0;
    int depthBits_ = 24;
    std::uint32_t depth_ = 0;
    // pictures_[shown_] is the GL texture colour_ holds, the other back_'s.
    Picture pictures_[2];
    int shown_ = 0;
    int drawInto_ = 0;
    int redrawFrames_ = 1;
    std::uint64_t begun_ = 0;
    bool drawing_ = true;        // whether frame begun_ draws
    std::uint64_t shownFrom_ = 0; // the frame whose picture frame begun_ shows
    std::shared_ptr<Texture> colour_;
    std::unique_ptr<Texture> back_; // a frame late only
};

} // namespace engine::render
