// A first launch played into the hunt and through both of its outcomes, by
// the program's own input: the replay script (tests/program/data/
// hunt_journey.txt) goes from the main menu through the store and the level
// screen into level 1 of map 1, presses "Next" on the completion panel and
// leaves the failure panel of level 2 for the menu; the bot holds the mouse
// in play, winning the first level and letting the second one's time run
// out. Undrawn and headless, every frame is 1/60 s and every load takes the
// same frames, and offline no advert's arrival hangs on the machine's speed,
// so the run is the same however busy the machine is.
//
// Then the program's prefs tool lists the whole store: the first launch's
// keys, the level 1 coins paid once, level 2 unlocked, and nothing else.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "game/hunt/hunt_kit_hooks.h"
#include "tests/support/program_runner.h"

namespace {

using test_support::ProgramOutcome;

std::map<std::string, int> listed(const std::string& text) {
    std::map<std::string, int> values;
    std::istringstream in(text);
    std::string key;
    int value = 0;
    while (in >> key >> value) values[key] = value;
    return values;
}

int countBefore(const std::string& text, const std::string& what, size_t to) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos && at < to; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(HuntJourney, WinsLevelOnePressesNextLosesLevelTwoByTimeAndTheStoreHoldsExactlyThat) {
    test_support::ProgramRunner runner("hunt-journey");
    const ProgramOutcome r = runner.run(
        {"--headless", "--no-draw", "--size", "1280x720", "--seconds", "150", "--seed", "3", "--prefs",
         runner.prefs(), "--autoplay-plan", "win,idle", "--replay",
         std::string(REEDWATER_TEST_DATA_DIR) + "/hunt_journey.txt", "--ads-config",
         std::string(REEDWATER_CONTENT_DIR) + "/ads/offline.json"});
    const std::string& log = r.out;
    ASSERT_EQ(r.exitCode, 0) << r.err << log;

    // The screens in the order the player went through them.
    size_t at = 0;
    for (const char* scene : {"Splash", "MainMenu", "Store", "LevelSelection", "Gameplay", "Gameplay", "MainMenu"}) {
        const size_t found = log.find("scene \"" + std::string(scene) + "\" loaded", at);
        ASSERT_NE(found, std::string::npos) << scene << " after offset " << at << " in:\n" << log;
        at = found + 1;
    }
    const size_t won = log.find("autoplay: won map 1 level 1 after ");
    ASSERT_NE(won, std::string::npos) << log;
    // Left alone, the level's opening fly-over shows for 4 s before its clock starts.
    const size_t lost = log.find("autoplay: lost map 1 level 2 after 55 s, 0 shots", won);
    EXPECT_NE(lost, std::string::npos) << "level 2 ran its fly-over, then its whole 51 s with no shot:\n" << log;
    EXPECT_EQ(log.find("Enemy Hit..."), std::string::npos) << log;
    const int hits = countBefore(log, "BODY SHOT", won);
    EXPECT_GE(hits, 2) << "both ducks of level 1:\n" << log;
    EXPECT_EQ(countBefore(log, "BODY SHOT", std::string::npos), hits) << "nothing hit in level 2:\n" << log;

    const ProgramOutcome tool = runner.prefsTool({"list"});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    std::map<std::string, int> expected = {
        // the main menu's first start, and the ad manager's
        {"FIRST_LAUNCH", 1}, {"SOUND", 1}, {"MUSIC", 1}, {"LOW", 0}, {"MED", 1}, {"HIGH", 0}, {"RemoveAds", 0},
        // the first-launch prize, and level 1's hits paid once; the lost level 2 hit nothing
        {"COINS", 1000 + hits * game::HuntKitHooks::kCoinsPerHit},
        // the store's first entry and the selection of gun 1
        {"CURRENT_GUN_NUM", 1}, {"GUN_1", 1}, {"GUN_2", 0}, {"GUN_3", 0}, {"GUN_4", 0}, {"GUN_5", 0},
    };
    // The level screen's keys: level 1 of each map open ...
    for (int m = 1; m <= 3; ++m)
        for (int l = 1; l <= 15; ++l) expected["MAP_" + std::to_string(m) + "_LEVEL_" + std::to_string(l)] = l == 1;
    // ... and the one the win of map 1 level 1 opened.
    expected["MAP_1_LEVEL_2"] = 1;
    EXPECT_EQ(listed(tool.out), expected) << tool.out;
}

} // namespace
