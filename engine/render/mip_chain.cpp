/*
 * Each mip level is averaged from the one before it on the CPU and uploaded at once, until both
 * sides reach 1. Only the latest level is kept in memory, as the next step needs nothing older.
 */
#include "engine/render/mip_chain.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace engine::render {

std::vector<std::uint8_t> halveRgba(const std::uint8_t* rgba, int width, int height, int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<std::uint8_t> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    const auto at = [&](int x, int y, int c) {
        // Clamping matters when a side is 1 long: the second sample reads the same texel again,
        // leaving the average unchanged.
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)]);
    };
    // A source of odd size folds its last row or column into the last texel.
    const int spanX = width > 1 && width % 2 ? 3 : 2;
    const int spanY = height > 1 && height % 2 ? 3 : 2;
    for (int y = 0; y < outHeight; ++y) {
        const int rows = y == outHeight - 1 ? spanY : 2;
        for (int x = 0; x < outWidth; ++x) {
            // A source 5 wide gives 2 texels: the first averages columns 0 and 1, the last columns
            // 2 to 4.
            const int cols = x == outWidth - 1 ? spanX : 2;
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < rows; ++dy)
                    for (int dx = 0; dx < cols; ++dx) sum += at(2 * x + dx, 2 * y + dy, c);
                const unsigned n = static_cast<unsigned>(rows * cols);
                // Adding half the count rounds to nearest: a sum of 10 over 4 samples gives 12 / 4
                // = 3, not 2.
                out[(static_cast<size_t>(y) * static_cast<size_t>(outWidth) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                    static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

bool uploadMipChain(const std::uint8_t* rgba, int width, int height) {
    // Errors left by earlier GL calls are drained so that the final check reports only this
    // upload.
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = rgba;
    int w = width, h = height, lod = 0;
    // An 8x2 picture yields 4x1, 2x1 and 1x1, ending with lod at 3.
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        std::vector<std::uint8_t> next = halveRgba(src, w, h, nw, nh);
        // The old level must live until halving has read it through src; the swap then keeps the
        // new one and src is pointed at it.
        level.swap(next);
        src = level.data();
        w = nw;
        h = nh;
        glTexImage2D(GL_TEXTURE_2D, ++lod, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, lod);
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine::render
