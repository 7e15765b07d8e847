#pragma once
// Mip levels made on the CPU. The driver's glGenerateMipmap makes Mesa build
// its blit shaders the first time it runs (about a fifth of a second on the
// software rasteriser, during start-up), so textures upload their own chain.
//
// halveRgba: one 2x2 box-filter step of an RGBA8 picture (rows in any order);
// an odd last row or column is averaged with itself, so nothing is dropped.
// uploadMipChain: uploads level 0 and every smaller level down to 1x1 into the
// GL_TEXTURE_2D bound now, as GL_RGBA8.
// Callers must not: pass a buffer shorter than width * height * 4 bytes, or
// call uploadMipChain without a current context and a bound 2D texture.
#include <cstdint>
#include <vector>

namespace engine::render {

std::vector<std::uint8_t> halveRgba(const std::uint8_t* rgba, int width, int height, int& outWidth, int& outHeight);

// True when the driver took every level.
bool uploadMipChain(const std::uint8_t* rgba, int width, int height);

} // namespace engine::render
