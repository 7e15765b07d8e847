/*
 * Fills images with gradients, checkers and smooth noise that repeats without a seam. The noise is
 * built in layers: hash scrambles grid coordinates, lattice wraps them and turns the result into a
 * number from 0 to 1, valueNoise blends four such numbers, and tileableNoise sums octaves of that
 * for the two noise images. No state is kept between calls, so the same arguments give the same
 * picture, and a change low in the chain alters every noise image.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine::render {

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so overflow here is harmless and gives the same
    // bits everywhere.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float lattice(int x, int y, int period, std::uint32_t seed) {
    // The remainder of a negative number is negative in C++, hence the second step: with period 8,
    // x = -1 becomes 7 and x = 8 becomes 0. This wrap is what makes the noise tile.
    const int px = ((x % period) + period) % period;
    const int py = ((y % period) + period) % period;
    return static_cast<float>(hash(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py),
                                   seed) & 0xffffu) / 65535.0f;
}

// Maps 0 to 0 and 1 to 1 with no slope at either end, so neighbouring cells meet without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float valueNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    // Floor comes before the cast because a bare cast rounds towards 0 and would put -0.5 in cell
    // 0 instead of -1.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(x0));
    const float fy = smooth(y - static_cast<float>(y0));
    const float a = lattice(x0, y0, period, seed);
    const float b = lattice(x0 + 1, y0, period, seed);
    const float c = lattice(x0, y0 + 1, period, seed);
    const float d = lattice(x0 + 1, y0 + 1, period, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

} // namespace

Image makeGradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom) {
    Image image = Image::filled(width, height, {0, 0, 0, 0});
    for (int y = 0; y < image.height; ++y) {
        // The last row reaches bottom exactly: with 5 rows, row 2 has t 0.5. A single row takes
        // the top colour.
        const float t = image.height > 1 ? static_cast<float>(y) / static_cast<float>(image.height - 1)
                                         : 0.0f;
        const glm::u8vec4 c = toBytes(glm::mix(top, bottom, t));
        for (int x = 0; x < image.width; ++x) image.setPixel(x, y, c);
    }
    return image;
}

Image makeChecker(int width, int height, int cellSize, const glm::vec4& a, const glm::vec4& b) {
    Image image = Image::filled(width, height, {0, 0, 0, 0});
    // Raised to 1 because the loop divides by it.
    const int cell = std::max(cellSize, 1);
    const glm::u8vec4 ca = toBytes(a), cb = toBytes(b);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.setPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? ca : cb);
    return image;
}

float tileableNoise(float u, float v, int cells, int octaves, std::uint32_t seed) {
    int period = std::max(cells, 1);
    const int count = std::clamp(octaves, 1, 12);
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < count; ++o) {
        // Shifting the seed gives each octave its own pattern.
        sum += amplitude * valueNoise(u, v, period, seed + static_cast<std::uint32_t>(o) * 7919u);
        total += amplitude;
        amplitude *= 0.5f;
        // Doubling keeps the period a whole number, so every octave still repeats where u or v
        // grows by 1.
        period *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result between 0 and 1.
    return sum / total;
}

Image makeRippleSlopes(int size, int cells, std::uint32_t seed) {
    Image image = Image::filled(size, size, {128, 128, 255, 255});
    if (image.empty()) return image;
    const float step = 1.0f / static_cast<float>(size);
    auto h = [&](int x, int y) {
        return tileableNoise(static_cast<float>(x) * step, static_cast<float>(y) * step, cells, 3, seed);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Slope per texture repeat; the noise wraps, so neighbours wrap too.
            const float du = (h((x + 1) % size, y) - h((x + size - 1) % size, y)) / (2.0f * step);
            const float dv = (h(x, (y + 1) % size) - h(x, (y + size - 1) % size)) / (2.0f * step);
            // Slopes grow with the number of cells, so this scales them back before clamping. With
            // 8 cells k is 1/32, and a slope of 16 is stored as 0.75; level ground is 0.5.
            const float k = 1.0f / (static_cast<float>(std::max(cells, 1)) * 4.0f);
            // Red and green hold the slopes along u and v, blue is constant and alpha carries the
            // height itself.
            image.setPixel(x, y, toBytes({0.5f + 0.5f * std::clamp(du * k, -1.0f, 1.0f),
                                          0.5f + 0.5f * std::clamp(dv * k, -1.0f, 1.0f), 1.0f, h(x, y)}));
        }
    return image;
}

Image makeNoise(int width, int height, int cells, int octaves, std::uint32_t seed,
                const glm::vec4& low, const glm::vec4& high) {
    Image image = Image::filled(width, height, {0, 0, 0, 0});
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Divides by the width, not width - 1: the column after the last would equal the
            // first, so tiled copies meet without a doubled column.
            const float u = static_cast<float>(x) / static_cast<float>(image.width);
            const float v = static_cast<float>(y) / static_cast<float>(image.height);
            image.setPixel(x, y, toBytes(glm::mix(low, high, tileableNoise(u, v, cells, octaves, seed))));
        }
    return image;
}

} // namespace engine::render
