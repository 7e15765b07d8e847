// The main menu as drawn by the program: a frame captured offscreen at two
// window sizes is not blank, and the buttons sit where the layout puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/ui/ui_system.h"
#include "tests/game/shell/shell_fixture.h"
#include "tests/support/screenshot.h"

namespace fs = std::filesystem;

namespace {

using test_support::Box;
using test_support::loadPng;
using test_support::Pixels;
const auto run = test_support::runProgram;

// Where the menu's layout puts a widget's centre in a window of the given size.
glm::vec2 layoutCentre(const char* widget, glm::ivec2 size) {
    game::testing::ShellWorld w(REEDWATER_CONTENT_DIR, game::testing::withUiAndAds(glm::vec2(size)));
    engine::UiSystem& ui = *w.services.ui;
    EXPECT_TRUE(game::testing::openWithBanner(w, "MainMenu")) << "the banner's strip is part of the layout";
    const engine::WidgetLookup found = ui.locate(widget);
    EXPECT_EQ(found.status, engine::WidgetLookup::Status::Ready) << widget << ": " << found.detail;
    return found.point;
}

class MenuScreenshot : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(MenuScreenshot, IsNotBlankAndTheButtonsAreWhereTheLayoutPutsThem) {
    const glm::ivec2 size = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("reedwater-shot-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(size.x));
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string(), shot = (dir / "menu.png").string();
    // Not a first launch: no prize panel over the buttons.
    ASSERT_EQ(run("--prefs '" + prefs + "' prefs set FIRST_LAUNCH 1"), 0);
    ASSERT_EQ(run("--headless --prefs '" + prefs + "' --size " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                  " --ads-config '" REEDWATER_CONTENT_DIR "/ads/fast_test.json' --frames 180 --screenshot '" + shot + "'"),
              0);
    const Pixels px = loadPng(shot);
    ASSERT_EQ(px.w, size.x);
    ASSERT_EQ(px.h, size.y);

    std::set<int> colours;
    for (size_t i = 0; i < px.rgba.size(); i += 4 * 97)
        colours.insert(px.rgba[i] << 16 | px.rgba[i + 1] << 8 | px.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the frame is (nearly) one colour";

    // Each button's face carries its own colour: green play, blue settings, red quit.
    // Sample to the right of the centre, past the label, inside the face (the
    // canvas scales a 1920x1080 layout by the smaller of both ratios).
    const float scale = std::min(size.x / 1920.0f, size.y / 1080.0f);
    const glm::vec2 face(170 * scale, 0);
    const glm::ivec3 play = px.at(layoutCentre("PlayButton", size) + face);
    const glm::ivec3 settings = px.at(layoutCentre("SettingsButton", size) + face);
    const glm::ivec3 quit = px.at(layoutCentre("QuitButton", size) + face);
    EXPECT_GT(play.g, play.r + 20) << "play button not under its layout position";
    EXPECT_GT(settings.b, settings.r + 20) << "settings button not under its layout position";
    EXPECT_GT(quit.r, quit.g + 20) << "quit button not under its layout position";
    fs::remove_all(dir);
}

// --screenshot takes the last frame of either limit: one second headless is 60 frames.
// Offline: the ad networks answer by the wall clock, so whether a banner (and
// its strip) is in frame 60 would depend on how busy the machine is.
TEST(ScreenshotLimits, AfterSecondsItIsTheLastFrameOfThem) {
    const fs::path dir = fs::temp_directory_path() / ("reedwater-shot-limits-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string();
    const std::string common = "--headless --seed 3 --size 640x360 --prefs '" + prefs +
                               "' --ads-config '" REEDWATER_CONTENT_DIR "/ads/offline.json' ";
    ASSERT_EQ(run(common + "--seconds 1 --screenshot '" + (dir / "seconds.png").string() + "'"), 0);
    ASSERT_EQ(run(common + "--frames 60 --screenshot '" + (dir / "frames.png").string() + "'"), 0);
    const Pixels bySeconds = loadPng((dir / "seconds.png").string()), byFrames = loadPng((dir / "frames.png").string());
    ASSERT_EQ(bySeconds.w, 640);
    EXPECT_TRUE(bySeconds.rgba == byFrames.rgba) << "not the same frame";
    fs::remove_all(dir);
}

// Without --size a headless run keeps its 1280x720 surface when the splash
// asks for 1920x1080 full screen: the whole picture is drawn, not a corner of
// a larger one (an offscreen surface cannot grow), and the HUD is laid out
// for the size it is drawn at.
TEST(ScreenshotLimits, AHeadlessRunWithoutASizeDrawsItsWholeSurface) {
    const fs::path dir = fs::temp_directory_path() / ("reedwater-shot-nosize-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string(), shot = (dir / "menu.png").string();
    ASSERT_EQ(run("--prefs '" + prefs + "' prefs set FIRST_LAUNCH 1"), 0);
    ASSERT_EQ(run("--headless --prefs '" + prefs + "' --ads-config '" REEDWATER_CONTENT_DIR
                  "/ads/fast_test.json' --frames 180 --screenshot '" + shot + "'"),
              0);
    const Pixels px = loadPng(shot);
    ASSERT_EQ(px.w, 1280);
    ASSERT_EQ(px.h, 720);
    // The menu's quit button is red where the layout of a 1280x720 screen puts it.
    const glm::vec2 face(170 * (720 / 1080.0f), 0);
    const glm::ivec3 quit = px.at(layoutCentre("QuitButton", {1280, 720}) + face);
    EXPECT_GT(quit.r, quit.g + 20) << "the quit button is not where a 1280x720 layout puts it";
    fs::remove_all(dir);
}

// The splash's very first frame: the canvas's background where it reaches,
// and opaque black in the strip it leaves for the banner (the new back
// buffer's leftovers showed through there). With the network on, the strip
// is kept from the first frame.
TEST(SplashFirstFrame, IsItsBackgroundAndBlackWhereTheCanvasLeavesTheScreenBare) {
    const fs::path dir = fs::temp_directory_path() / ("reedwater-shot-first-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string(), shot = (dir / "first.png").string();
    ASSERT_EQ(run("--prefs '" + prefs + "' prefs set FIRST_LAUNCH 1"), 0);
    ASSERT_EQ(run("--headless --prefs '" + prefs + "' --size 1280x720 --ads-config '" REEDWATER_CONTENT_DIR
                  "/ads/fast_test.json' --frames 1 --screenshot '" + shot + "'"),
              0);
    const Pixels px = loadPng(shot);
    ASSERT_EQ(px.w, 1280);
    ASSERT_EQ(px.h, 720);
    // The background is the splash's dark blue, not black.
    const glm::ivec3 corner = px.at({20, 20});
    EXPECT_GT(corner.b, corner.r + 10) << "the splash's background is not drawn";
    EXPECT_EQ(px.at({20, 715}), glm::ivec3(0)) << "the bottom strip is not black";
    int seeThrough = 0;
    for (std::size_t i = 3; i < px.rgba.size(); i += 4 * 13) seeThrough += px.rgba[i] != 255;
    EXPECT_EQ(seeThrough, 0) << "pixels no clear and no widget wrote";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, MenuScreenshot, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(800, 600)));

} // namespace
