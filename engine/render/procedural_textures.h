#pragma once
// Procedural pictures for textures: gradients, checkers and tileable noise.
// Deterministic (same arguments, same bytes), so art is reproducible from the
// repository. CPU only: upload the result with Texture::create.
//
// Callers must not: ask for huge sizes in a frame (these run on the CPU at
// load time); sizes below 1 give an empty image.
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/render/image.h"

namespace engine::render {

// Vertical gradient from `top` (row 0) to `bottom` (last row).
Image makeGradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom);

// Squares of `cellSize` pixels alternating a and b, starting with a at (0,0).
Image makeChecker(int width, int height, int cellSize, const glm::vec4& a, const glm::vec4& b);

// Fractal value noise that tiles seamlessly: `cells` lattice cells across the
// first octave, each further octave twice as fine and half as strong.
// Each pixel is mix(low, high, noise) with noise in 0..1.
Image makeNoise(int width, int height, int cells, int octaves, std::uint32_t seed,
                const glm::vec4& low, const glm::vec4& high);

// Slopes of a tileable noise height field, for ripples on water: red and
// green hold the slope along u and v (0.5 flat; scaled so the usual steepest
// slopes reach 0 and 1), blue is 1 and alpha the height itself.
Image makeRippleSlopes(int size, int cells, std::uint32_t seed);

// The noise alone, sampled at (u, v) in 0..1 (tiles with period 1).
float tileableNoise(float u, float v, int cells, int octaves, std::uint32_t seed);

} // namespace engine::render
