// Fonts baked ahead on a worker: the UI system that takes them lays texts out
// exactly as one that baked its own, and a bake without font files says so
// once, on the main thread, when it is taken.
#include <cstring>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/log/log.h"
#include "engine/ui/font_bake.h"
#include "ui_test_world.h"

namespace engine {
namespace {

// The atlas's pixels (one channel), with its size.
std::vector<unsigned char> atlasPixels(ImFontAtlas& atlas, int& width, int& height) {
    unsigned char* px = nullptr;
    atlas.GetTexDataAsAlpha8(&px, &width, &height);
    return std::vector<unsigned char>(px, px + static_cast<size_t>(width) * height);
}

TEST(FontBake, AheadOnAWorkerBakesTheAtlasAndTheMetricsOfABakeInPlace) {
    std::shared_ptr<FontBake> ahead = FontBake::start();
    BakedFonts inPlace = bakeFonts(kDefaultFontDir);
    ASSERT_TRUE(inPlace.fonts.fromFiles()) << "fonts-dejavu-core is not installed";
    BakedFonts baked = ahead->take();
    EXPECT_TRUE(baked.problem.empty()) << baked.problem;

    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<unsigned char> a = atlasPixels(*inPlace.atlas, w1, h1);
    const std::vector<unsigned char> b = atlasPixels(*baked.atlas, w2, h2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    EXPECT_TRUE(a == b) << "the two atlases differ";
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold})
        for (float px : {9.0f, 16.0f, 30.0f, 76.0f, 120.0f})
            EXPECT_EQ(baked.fonts.measure("Marsh AVAWg 0123", style, px).x,
                      inPlace.fonts.measure("Marsh AVAWg 0123", style, px).x)
                << px << " px";
}

TEST(FontBake, TheUiSystemUsesTheFontsBakedAheadAndReportsMissingFilesOnce) {
    UiOptions options;
    options.fonts = FontBake::start();
    World world;
    UiSystem& ui = UiSystem::install(world, options);
    ASSERT_TRUE(ui.fonts().fromFiles());
    EXPECT_GT(ui.fonts().measure("REEDWATER", FontStyle::Bold, 44).x, 200.0f);

    LogCapture log;
    UiOptions missing;
    missing.fonts = FontBake::start("/no/such/fonts");
    World other;
    UiSystem& fallback = UiSystem::install(other, missing);
    EXPECT_FALSE(fallback.fonts().fromFiles());
    EXPECT_GT(fallback.fonts().measure("REEDWATER", FontStyle::Bold, 44).x, 0.0f) << "the built-in font stands in";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("/no/such/fonts/DejaVuSans.ttf"), std::string::npos) << log.lines()[0];
}

TEST(FontBakeDeathTest, FontsBakedAheadAreHandedOverOnce) {
    std::shared_ptr<FontBake> bake = FontBake::start();
    (void)bake->take();
    EXPECT_DEATH((void)bake->take(), "taken once");
}

} // namespace
} // namespace engine
