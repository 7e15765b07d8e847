// --autoplay in the real program, headless: the bot wins level 1 of each map
// through the input alone, the win is saved like a player's (the next level
// opened, the coins of its hits in the purse), and it goes on to level 2 by
// the panel's "Next" button.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/hunt/hunt_kit_hooks.h"
#include "tests/support/program_runner.h"

using test_support::ProgramOutcome;

namespace {

struct AutoplayCase {
    int map;
    const char* seconds; // game seconds: the load, the level, its 1 s to the panel, a look, the next load
};

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void PrintTo(const AutoplayCase& c, std::ostream* os) { *os << "map " << c.map << " for " << c.seconds << " s"; }

class Autoplay : public ::testing::TestWithParam<AutoplayCase> {};

TEST_P(Autoplay, WinsLevelOneThroughTheInputAndTheWinIsSaved) {
    const AutoplayCase c = GetParam();
    const std::string map = std::to_string(c.map);
    test_support::ProgramRunner runner("autoplay");
    // A small window: the hunt's frame costs the same vertex work at any size.
    const ProgramOutcome r = runner.run({"--headless", "--size", "427x240", "--seed", "1", "--play", map, "1",
                                         "--autoplay", "--seconds", c.seconds, "--prefs", runner.prefs()});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    EXPECT_NE(r.out.find("autoplay: won map " + map + " level 1 after"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("autoplay: lost"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Enemy Hit..."), std::string::npos) << "a protected bird was shot:\n" << r.out;
    EXPECT_EQ(countOf(r.out, "scene \"Gameplay\" loaded"), 2) << "level 2 was not opened by its button:\n" << r.out;

    const ProgramOutcome next = runner.prefsTool({"get", "MAP_" + map + "_LEVEL_2"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "1\n");
    // Every hit pays, so the purse holds exactly the hits the log shows.
    const int hits = countOf(r.out, "BODY SHOT");
    EXPECT_GT(hits, 0);
    const ProgramOutcome coins = runner.prefsTool({"get", "COINS"});
    EXPECT_EQ(coins.out, std::to_string(hits * game::HuntKitHooks::kCoinsPerHit) + "\n") << r.out;
}

INSTANTIATE_TEST_SUITE_P(EachMap, Autoplay,
                         ::testing::Values(AutoplayCase{1, "8"}, AutoplayCase{2, "8"}, AutoplayCase{3, "8"}),
                         [](const auto& info) { return "Map" + std::to_string(info.param.map); });

} // namespace
