#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "game/shell/splash_manager.h"
#include "shell_fixture.h"

namespace fs = std::filesystem;
using game::testing::ShellWorld;

namespace {

TEST(SplashManager, LoadsTheMainMenuAfterTheLoadingTime) {
    ShellWorld w;
    // runFor counts unscaled time, so the frames below run out even if the scale stays 0.
    w.world.setTimeScale(0); // the splash must start time itself
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    EXPECT_EQ(w.activeScene(), "Splash");

    // 1.95 s and then 0.1 s more put the two checks at either side of the two seconds.
    w.runFor(1.95);
    EXPECT_EQ(w.activeScene(), "Splash") << "left the splash before its two seconds";
    EXPECT_TRUE(w.scenes->loading()) << "the menu loads while the splash shows";
    EXPECT_FLOAT_EQ(w.world.time().timeScale, 1.0f);
    w.runFor(0.1);
    EXPECT_EQ(w.activeScene(), "MainMenu");
    EXPECT_EQ(w.world.find("SplashManager"), nullptr) << "the splash scene was not replaced";
}

TEST(SplashManager, AsksForFullScreen1080p) {
    ShellWorld w;
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    w.world.step(1.0f / 60);
    ASSERT_TRUE(w.screen->hasRequest());
    EXPECT_EQ(w.screen->request().width, 1920);
    EXPECT_EQ(w.screen->request().height, 1080);
    EXPECT_TRUE(w.screen->request().fullScreen);
}

// A content folder whose splash has the given fields, next to the real main menu.
fs::path contentWithSplash(const std::string& fields) {
    const fs::path dir = fs::temp_directory_path() / ("reedwater-splash-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The folder is named by process id, so tests in one process share the path; overwriting keeps
    // a leftover copy from making this throw.
    fs::copy_file(fs::path(REEDWATER_CONTENT_DIR) / "scenes" / "MainMenu.json", dir / "scenes" / "MainMenu.json",
                  fs::copy_options::overwrite_existing);
    // The fields go in verbatim and must be a JSON object. The temporary stream closes at the end
    // of the statement, so the file is complete before a world reads it.
    std::ofstream(dir / "scenes" / "Splash.json")
        << R"({"objects": [{"name": "SplashManager", "components": [{"type": "SplashManager", "fields": )" << fields
        << "}]}]}";
    return dir;
}

TEST(SplashManager, ResetDataClearsTheWholeStoreAtEveryStart) {
    const fs::path dir = contentWithSplash(R"({"loadingTime": 0.5, "gameSceneName": "MainMenu", "ResetData": true})");
    ShellWorld w(dir.string());
    w.prefs->setInt("COINS", 1234);
    w.prefs->setInt("some.platform.key", 7); // keys of other components go too
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    w.world.step(1.0f / 60);
    EXPECT_TRUE(w.prefs->keys().empty());

    // A second start (the splash opened again) clears again.
    w.prefs->setInt("FIRST_LAUNCH", 1);
    // Only one frame of the 0.5 s loading time has passed, so the first splash has not yet moved
    // on to the menu.
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    w.world.step(1.0f / 60);
    EXPECT_FALSE(w.prefs->hasKey("FIRST_LAUNCH"));
    fs::remove_all(dir);
}

TEST(SplashManager, KeepsTheStoreWithoutResetData) {
    ShellWorld w;
    w.prefs->setInt("COINS", 1234);
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    w.runFor(2.1);
    EXPECT_EQ(w.prefs->getInt("COINS"), 1234);
}

// The first frame is drawn before the menu's load begins (a headless frame
// waits for the parse of a load in flight); from the second the menu loads.
// A splash whose time is up in its first frame tries the next scene once
// then, and starts no load behind itself after.
TEST(SplashManager, TheMenuLoadsFromTheSecondFrameAndATimeUpAtOnceTriesOnce) {
    {
        ShellWorld w;
        w.scenes->setWaitForParse(true);
        ASSERT_TRUE(w.scenes->loadScene("Splash"));
        w.world.step(1.0f / 60);
        EXPECT_FALSE(w.scenes->loading()) << "the first frame waited for the menu's load";
        w.world.step(1.0f / 60);
        EXPECT_TRUE(w.scenes->loading()) << "the menu's load did not start in the second frame";
    }
    const fs::path dir = contentWithSplash(R"({"loadingTime": 0, "gameSceneName": "NoSuchScene"})");
    ShellWorld w(dir.string());
    engine::LogCapture log;
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    w.runFor(0.1);
    EXPECT_EQ(w.activeScene(), "Splash");
    const auto& lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"NoSuchScene\" could not be loaded") != std::string::npos; }),
              1);
    fs::remove_all(dir);
}

TEST(SplashManager, ANextSceneThatDoesNotExistIsReportedAndTheSplashStays) {
    const fs::path dir = contentWithSplash(R"({"loadingTime": 0.25, "gameSceneName": "NoSuchScene"})");
    ShellWorld w(dir.string());
    engine::LogCapture log;
    ASSERT_TRUE(w.scenes->loadScene("Splash"));
    // Twice the loading time, so the switch to the next scene has come due.
    w.runFor(0.5);
    EXPECT_EQ(w.activeScene(), "Splash");
    EXPECT_TRUE(log.contains("scene \"NoSuchScene\" could not be loaded"));
    fs::remove_all(dir);
}

} // namespace
