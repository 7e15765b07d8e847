/*
 * Checks image handling on the CPU alone, with no GL context. The generator tests compare chosen
 * texels with values worked out by hand, and the PNG tests go through real files in the test build
 * directory. Failure tests read the log, so a LogCapture has to exist before the call that fails.
 */
#include "engine/render/image.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/procedural_textures.h"

namespace engine::render {
namespace {

TEST(ProceduralTextures, GradientRunsFromTopToBottomColour) {
    const Image g = makeGradient(4, 5, {1, 0, 0, 1}, {0, 0, 1, 1});
    ASSERT_EQ(g.width, 4);
    ASSERT_EQ(g.height, 5);
    EXPECT_EQ(g.pixel(3, 0), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(g.pixel(0, 4), glm::u8vec4(0, 0, 255, 255));
    // Row 2 of rows 0 to 4 is halfway, so red and blue are both 127.5, which rounds up to 128.
    EXPECT_EQ(g.pixel(2, 2), glm::u8vec4(128, 0, 128, 255));
}

TEST(ProceduralTextures, CheckerAlternatesWholeCells) {
    const Image c = makeChecker(8, 8, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    EXPECT_EQ(c.pixel(0, 0), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(c.pixel(1, 1), glm::u8vec4(255, 255, 255, 255));
    // The cell numbers decide the colour: (2, 0) is in cell (1, 0), an odd sum, so it takes the
    // second colour, while (2, 2) is in cell (1, 1) and takes the first.
    EXPECT_EQ(c.pixel(2, 0), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(c.pixel(2, 2), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(c.pixel(7, 0), glm::u8vec4(0, 0, 0, 255));
}

TEST(ProceduralTextures, NoiseIsReproducibleVariedAndTiles) {
    const Image a = makeNoise(64, 64, 4, 3, 9, {0, 0, 0, 1}, {1, 1, 1, 1});
    const Image b = makeNoise(64, 64, 4, 3, 9, {0, 0, 0, 1}, {1, 1, 1, 1});
    // Only the seed differs from a and b, 10 instead of 9.
    const Image other = makeNoise(64, 64, 4, 3, 10, {0, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_EQ(a.rgba, b.rgba);
    EXPECT_NE(a.rgba, other.rgba);
    // The colours run from black to white, so the red channel alone carries the noise value.
    int lo = 255, hi = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            lo = std::min<int>(lo, a.pixel(x, y).r);
            hi = std::max<int>(hi, a.pixel(x, y).r);
        }
    EXPECT_GT(hi - lo, 80) << "noise should not be nearly flat";
    // Seamless: the value just past the right edge equals the one at the left edge.
    for (float v : {0.1f, 0.5f, 0.9f}) {
        EXPECT_NEAR(tileableNoise(1.0f, v, 4, 3, 9), tileableNoise(0.0f, v, 4, 3, 9), 1e-5f);
        EXPECT_NEAR(tileableNoise(v, 1.0f, 4, 3, 9), tileableNoise(v, 0.0f, 4, 3, 9), 1e-5f);
    }
}

TEST(Png, WritesAndReadsBackTheSamePixels) {
    const std::string path = std::string(REEDWATER_TEST_BIN_DIR) + "/roundtrip.png";
    Image image = makeChecker(6, 3, 1, {1, 0, 0, 1}, {0, 1, 0, 0.5f});
    // Rows 0 and 2 of this checker are alike, so only this odd texel would reveal a vertical flip.
    image.setPixel(5, 2, {1, 2, 3, 4});
    ASSERT_TRUE(writePng(path, image));
    const std::optional<Image> back = loadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 6);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, image.rgba); // row 0 stays the top row both ways
    std::filesystem::remove(path);
}

TEST(Png, FailuresNameTheFile) {
    LogCapture log;
    EXPECT_FALSE(loadPng("/no/such/picture.png").has_value());
    EXPECT_TRUE(log.contains("image: cannot load '/no/such/picture.png'"));
    EXPECT_FALSE(writePng("/no/such/dir/out.png", Image::filled(2, 2, {0, 0, 0, 255})));
    EXPECT_TRUE(log.contains("image: cannot write '/no/such/dir/out.png'"));
    EXPECT_FALSE(writePng(std::string(REEDWATER_TEST_BIN_DIR) + "/empty.png", Image{}));
    EXPECT_TRUE(log.contains("(empty image)"));
}

TEST(ImageType, PixelReadsClampToTheEdgeAndWritesOutsideAreIgnored) {
    Image image = Image::filled(2, 2, {9, 9, 9, 9});
    image.setPixel(1, 1, {1, 2, 3, 4});
    image.setPixel(5, 5, {7, 7, 7, 7});
    // This also proves that the write at (5, 5) was dropped: had it been clamped like a read, it
    // would have put 7s in (1, 1).
    EXPECT_EQ(image.pixel(10, 10), glm::u8vec4(1, 2, 3, 4));
    EXPECT_EQ(image.pixel(-3, 0), glm::u8vec4(9, 9, 9, 9));
    // An empty image has no edge texel to clamp to, so the read gives zeros.
    EXPECT_EQ(Image{}.pixel(0, 0), glm::u8vec4(0, 0, 0, 0));
}

} // namespace
} // namespace engine::render
