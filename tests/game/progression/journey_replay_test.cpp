// The whole first journey through the game's program, driven by its own
// input from a replay script: splash, main menu, store (buy and select a gun
// with the first-launch coins), level screen, a level, and back to the menu.
// The script checks what the player reads on the way (the balance before and
// after the purchase, the store's message) and closes the ad by its close
// button's name, so the run fails naming the line where the game differs.
// What the player did is then read back from the progress store with the
// program's own prefs tool.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/program_runner.h"

namespace {

using test_support::readFile;

class Journey : public ::testing::Test {
protected:
    std::map<std::string, int> storedValues() {
        const test_support::ProgramOutcome listed = runner_.prefsTool({"list"});
        EXPECT_EQ(listed.exitCode, 0);
        std::map<std::string, int> values;
        std::istringstream in(listed.out);
        std::string key;
        int value = 0;
        while (in >> key >> value) values[key] = value;
        return values;
    }

    test_support::ProgramRunner runner_{"journey"};
    const std::string prefs_ = runner_.prefs();
};

TEST_F(Journey, AFirstLaunchBuysAndSelectsAGunPlaysALevelAndComesBack) {
    const std::string log = runner_.file("game.log");
    const test_support::ProgramOutcome r = runner_.run({"--headless", "--size", "1280x720", "--seconds", "90", "--seed", "3", "--prefs", prefs_, "--log", log,
                          "--replay", std::string(REEDWATER_TEST_DATA_DIR) + "/journey.txt", "--ads-config",
                          std::string(REEDWATER_CONTENT_DIR) + "/ads/fast_test.json"});
    const std::string text = readFile(log);
    ASSERT_EQ(r.exitCode, 0) << r.err << text;

    // The scenes in the order the player went through them.
    size_t at = 0;
    for (const char* scene : {"Splash", "MainMenu", "Store", "LevelSelection", "Gameplay", "MainMenu"}) {
        const size_t found = text.find("scene \"" + std::string(scene) + "\" loaded", at);
        ASSERT_NE(found, std::string::npos) << scene << " after offset " << at << " in:\n" << text;
        at = found + 1;
    }

    EXPECT_NE(text.find("HandleOnInterstitialAdClosed event received"), std::string::npos)
        << "the interstitial after the gun was selected was closed by the player";

    std::map<std::string, int> v = storedValues();
    EXPECT_EQ(v["COINS"], 500) << "the 1000 of the prize less the 500 of the second gun";
    EXPECT_EQ(v["GUN_1"], 1);
    EXPECT_EQ(v["GUN_2"], 1);
    for (const char* key : {"GUN_3", "GUN_4", "GUN_5"}) EXPECT_EQ(v[key], 0) << key;
    EXPECT_EQ(v["CURRENT_GUN_NUM"], 2) << "the store opens on the selected gun next time";
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(v["MAP_" + std::to_string(m) + "_LEVEL_1"], 1) << "map " << m;
        EXPECT_EQ(v["MAP_" + std::to_string(m) + "_LEVEL_2"], 0) << "map " << m;
    }
    EXPECT_EQ(v.count("MAP_1_LEVEL_16"), 0u);
    EXPECT_EQ(v["FIRST_LAUNCH"], 1);
}

} // namespace
