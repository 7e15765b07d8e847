/*
 * Checks one halving step of an RGBA picture, from which smaller mip levels can be built. Each row
 * of the table gives grey values before and after, and rgba() expands both sides to four channels
 * so that whole buffers are compared.
 */
#include "engine/render/mip_chain.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// One grey channel per texel for readable tables; the picture repeats it into RGBA
// with a distinct alpha so a channel mix-up shows.
std::vector<std::uint8_t> rgba(const std::vector<int>& grey) {
    std::vector<std::uint8_t> out;
    for (int g : grey) out.insert(out.end(), {std::uint8_t(g), std::uint8_t(g / 2), 0, std::uint8_t(255 - g)});
    return out;
}

TEST(MipChain, HalvingAveragesEveryTexelOfTheSource) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> in;
        int outW, outH;
        std::vector<int> out;
    };
    // Pick values whose averages and halves are whole in new rows, or the derived green channel
    // may round differently from the grey. In the 5x1 row the last texel averages 0, 30 and 60 to
    // 30.
    const Case cases[] = {
        {"2x2 to 1x1", 2, 2, {0, 100, 200, 100}, 1, 1, {100}},
        {"4x2 keeps columns apart", 4, 2, {0, 0, 200, 200, 0, 0, 200, 200}, 2, 1, {0, 200}},
        {"odd width folds the last column in", 3, 1, {30, 60, 90}, 1, 1, {60}},
        {"odd height folds the last row in", 1, 3, {0, 0, 90}, 1, 1, {30}},
        {"5x1: the last texel covers three", 5, 1, {10, 10, 0, 30, 60}, 2, 1, {10, 30}},
        {"1x1 stays", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> src = rgba(c.in);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> got = halveRgba(src.data(), c.w, c.h, w, h);
        EXPECT_EQ(w, c.outW);
        EXPECT_EQ(h, c.outH);
        EXPECT_EQ(got, rgba(c.out));
    }
}

TEST(MipChain, RoundsToNearest) {
    const std::vector<std::uint8_t> src = rgba({0, 1, 1, 1}); // mean 0.75
    int w = 0, h = 0;
    // Cutting off the fraction would give 0 here, so this tells rounding from truncation.
    EXPECT_EQ(halveRgba(src.data(), 2, 2, w, h)[0], 1);
}

} // namespace
} // namespace engine::render
