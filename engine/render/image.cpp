/*
 * Pixels sit in one tightly packed byte vector, four bytes each, and each access here derives its
 * offset from width and height. Since those fields are public, code that reads, sets or writes out
 * pixels first checks that the vector is long enough. Failures in file work are logged and
 * returned, not thrown.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/log.h"

namespace engine::render {

Image Image::filled(int width, int height, glm::u8vec4 colour) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    // Widening before the multiplication keeps a large picture from overflowing int. Negative
    // sizes have become 0, giving an empty vector.
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i + 0] = colour.r;
        image.rgba[i + 1] = colour.g;
        image.rgba[i + 2] = colour.b;
        image.rgba[i + 3] = colour.a;
    }
    return image;
}

glm::u8vec4 Image::pixel(int x, int y) const {
    if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, glm::u8vec4 colour) {
    // Writes outside the picture are dropped, whereas pixel() clamps its coordinates to the edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return;
    std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void Image::flipVertically() {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Stopping at half the height swaps each pair once; with 5 rows, 0 trades with 4, 1 with 3,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        std::uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

glm::u8vec4 toBytes(const glm::vec4& c) {
    auto b = [](float v) {
        // Clamping comes first because a value past 255 would wrap in the byte. For example, 0.5
        // gives 127.5, which rounds to 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

glm::vec4 toFloats(glm::u8vec4 c) { return glm::vec4(c) / 255.0f; }

bool writePng(const std::string& path, const Image& image) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        logLine("image: nothing to write to '" + path + "' (empty image)");
        return false;
    }
    // Images are kept top row first, which is what PNG wants: no flip here.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        logLine("image: cannot write '" + path + "'");
        return false;
    }
    return true;
}

std::optional<Image> loadPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb deliver four channels whatever the file holds, so the copy below
    // can rely on w * h * 4 bytes.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        logLine("image: cannot load '" + path + "': " + (why ? why : "unknown reason"));
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return image;
}

} // namespace engine::render
