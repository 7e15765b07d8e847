#pragma once
// Image: an RGBA8 picture in memory, row 0 at the top, plus PNG reading and
// writing through stb.
//
// Owns: nothing beyond its pixel vector. Used for procedural textures,
// textures loaded from files and frame captures alike, so a capture can be
// compared with what was uploaded.
// Callers must not: index pixels outside width x height (pixel() clamps), or
// assume rgba.size() matches width*height*4 after editing the fields by hand.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, top row first

    static Image filled(int width, int height, glm::u8vec4 colour);
    bool empty() const { return width <= 0 || height <= 0; }
    // Coordinates are clamped to the image, so edge sampling never reads past it.
    glm::u8vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::u8vec4 colour);
    void flipVertically();
};

// Converts a 0..1 colour to bytes (clamped, rounded).
glm::u8vec4 toBytes(const glm::vec4& colour);
glm::vec4 toFloats(glm::u8vec4 colour);

// Writes a PNG. False with a log line naming the file when it cannot.
bool writePng(const std::string& path, const Image& image);
// Reads a PNG (or any format stb reads) as RGBA. Empty optional with a log
// line naming the file and stb's reason when it cannot.
std::optional<Image> loadPng(const std::string& path);

} // namespace engine::render
