#pragma once
// Texture: an RGBA8 2D texture on the GPU, made from an Image (procedural or
// loaded from a PNG), or the colour half of a RenderTexture.
//
// Owns: one GL texture name, deleted with the object. Shared through
// std::shared_ptr so a material keeps the texture alive while it uses it.
// Images are uploaded bottom row first, so texture v = 0 is the image's
// bottom edge, as GL expects.
// Callers must not: create or destroy textures without the window's GL context
// current, or delete the GL name behind the object's back.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/image.h"

namespace engine::render {

enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Repeat, Clamp };

class Texture {
public:
    // Nullptr (with a log line) when the image is empty or GL refuses it.
    static std::shared_ptr<Texture> create(const Image& image, std::string name,
                                           TextureFilter filter = TextureFilter::Mipmapped,
                                           TextureWrap wrap = TextureWrap::Repeat);
    // loadPng() then create(); nullptr (logged) when the file cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path,
                                         TextureFilter filter = TextureFilter::Mipmapped,
                                         TextureWrap wrap = TextureWrap::Repeat);
    // Wraps a texture name made elsewhere in the renderer (render targets).
    static std::shared_ptr<Texture> adopt(std::uint32_t glName, int width, int height, std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::uint32_t glName() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return label_; }

private:
    friend class RenderTexture; // swaps the pictures of its two colour textures
    static void swapNames(Texture& a, Texture& b) { std::swap(a.name_, b.name_); }
    Texture(std::uint32_t glName, int width, int height, std::string name);
    std::uint32_t name_;
    int width_;
    int height_;
    std::string label_;
};

} // namespace engine::render
