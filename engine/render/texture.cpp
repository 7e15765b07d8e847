/*
 * Turns images into GL textures whose names are deleted with the last shared owner. load reads a
 * PNG and passes it to create, which checks the pixels, flips a copy, uploads it and sets
 * filtering and wrapping. A Texture object is made only after the upload succeeds, so until then
 * create must delete the name itself.
 */
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/mip_chain.h"

namespace engine::render {

Texture::Texture(std::uint32_t glName, int width, int height, std::string name)
    : name_(glName), width_(width), height_(height), label_(std::move(name)) {}

Texture::~Texture() {
    if (name_) glDeleteTextures(1, &name_);
}

// Takes over ownership of the name, so the caller must not delete it afterwards. The constructor
// is private, which rules out make_shared here.
std::shared_ptr<Texture> Texture::adopt(std::uint32_t glName, int width, int height, std::string name) {
    return std::shared_ptr<Texture>(new Texture(glName, width, height, std::move(name)));
}

std::shared_ptr<Texture> Texture::create(const Image& image, std::string name, TextureFilter filter,
                                         TextureWrap wrap) {
    // The cast comes first so that the product is computed in size_t. A 2x2 image needs at least
    // 16 bytes.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        logLine("texture '" + name + "': refused an empty image");
        return nullptr;
    }
    Image flipped = image;
    flipped.flipVertically();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Empties errors left by earlier GL calls; otherwise the check after the upload could blame
    // this image for them.
    while (glGetError() != GL_NO_ERROR) {}
    bool uploaded = false;
    if (filter == TextureFilter::Mipmapped) {
        uploaded = uploadMipChain(flipped.rgba.data(), flipped.width, flipped.height);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width, flipped.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.rgba.data());
        uploaded = glGetError() == GL_NO_ERROR;
    }
    if (!uploaded) {
        // Deleting the bound texture also resets the binding to 0, so this path leaves the same
        // binding as success does.
        glDeleteTextures(1, &tex);
        logLine("texture '" + name + "': the driver refused " + std::to_string(image.width) + "x" +
                std::to_string(image.height));
        return nullptr;
    }
    const GLint wrapMode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    const GLint mag = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // Mip levels apply only when a texture is shrunk, so Mipmapped changes the min filter and
    // magnifies with plain GL_LINEAR.
    GLint min = mag;
    if (filter == TextureFilter::Mipmapped) min = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glBindTexture(GL_TEXTURE_2D, 0);
    return std::shared_ptr<Texture>(new Texture(tex, image.width, image.height, std::move(name)));
}

std::shared_ptr<Texture> Texture::load(const std::string& path, TextureFilter filter, TextureWrap wrap) {
    std::optional<Image> image = loadPng(path);
    if (!image) return nullptr;
    // The path doubles as the texture's name and so appears in create's log lines.
    return create(*image, path, filter, wrap);
}

} // namespace engine::render
