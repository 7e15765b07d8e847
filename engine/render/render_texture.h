#pragma once
// RenderTexture: an offscreen target (colour texture + depth buffer) that a
// camera draws into and a material reads as an ordinary Texture.
//
// Owns: the framebuffer and depth renderbuffer; the colour Texture is shared,
// so a material that still holds it after the render texture is gone keeps a
// valid (no longer updated) picture. The size never changes after creation;
// make a new one to resize.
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
    static std::shared_ptr<RenderTexture> create(int width, int height, std::string name, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    const std::string& name() const { return colour_->name(); }
    const std::shared_ptr<Texture>& colour() const { return colour_; }
    std::uint32_t framebuffer() const { return framebuffer_; }

private:
    RenderTexture() = default;
    int width_ = 0;
    int height_ = 0;
    int depthBits_ = 24;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t depth_ = 0;
    std::shared_ptr<Texture> colour_;
};

} // namespace engine::render
