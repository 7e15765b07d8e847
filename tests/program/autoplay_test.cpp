// --autoplay in the real program, headless and undrawn (--no-draw: the game,
// its input and its layout run as drawn, without the frames' vertex work):
// the bot wins level 1 of each map, and a level where a protected bird flies
// across its aim, through the input alone and hitting no protected bird; the
// win is saved like a player's (the next level opened, the coins of its hits
// in the purse), and it goes on to the next level by the panel's "Next"
// button. Told to
// lose first (--autoplay-plan), it loses the level the way it was told,
// presses the failure panel's restart, and wins the same level after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "game/hunt/hunt_kit_hooks.h"
#include "tests/support/program_runner.h"

using test_support::ProgramOutcome;

namespace {

int countOf(const std::string& text, const std::string& what, size_t from = 0, size_t to = std::string::npos) {
    int n = 0;
    for (size_t at = text.find(what, from); at != std::string::npos && at < to; at = text.find(what, at + 1)) ++n;
    return n;
}

// The bot's run: a small screen, the same seed, the ads that answer at once
// (so an interstitial is in its way when it leaves a level).
ProgramOutcome runBot(const test_support::ProgramRunner& runner, std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--no-draw", "--size", "427x240", "--seed", "1", "--prefs", runner.prefs(),
                             "--ads-config", std::string(REEDWATER_CONTENT_DIR) + "/ads/fast_test.json"});
    return runner.run(args);
}

// Every outcome pays the hits of its level, so after the last outcome the
// purse holds exactly the hits logged before it.
void expectPurseHoldsTheHitsPaid(const test_support::ProgramRunner& runner, const std::string& log) {
    const size_t lastOutcome = log.rfind("autoplay: ");
    ASSERT_NE(lastOutcome, std::string::npos) << log;
    const int hits = countOf(log, "BODY SHOT", 0, lastOutcome);
    EXPECT_GT(hits, 0) << log;
    const ProgramOutcome coins = runner.prefsTool({"get", "COINS"});
    EXPECT_EQ(coins.out, std::to_string(hits * game::HuntKitHooks::kCoinsPerHit) + "\n") << log;
}

struct WinningCase {
    int map, level;
    const char* seconds; // game seconds: the load, the level, its 1 s to the panel, a look, the next load
};

void PrintTo(const WinningCase& c, std::ostream* os) { *os << "map " << c.map << " level " << c.level; }

class Autoplay : public ::testing::TestWithParam<WinningCase> {};

TEST_P(Autoplay, WinsTheLevelThroughTheInputKeepsOffTheProtectedBirdsAndTheWinIsSaved) {
    const WinningCase c = GetParam();
    const std::string map = std::to_string(c.map), level = std::to_string(c.level);
    test_support::ProgramRunner runner("autoplay");
    const ProgramOutcome r = runBot(runner, {"--play", map, level, "--autoplay", "--seconds", c.seconds});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const size_t won = r.out.find("autoplay: won map " + map + " level " + level + " after");
    ASSERT_NE(won, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("autoplay: lost"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Enemy Hit..."), std::string::npos) << "a protected bird was shot:\n" << r.out;
    EXPECT_EQ(countOf(r.out, "scene \"Gameplay\" loaded", won), 1) << "the next level was not opened by its button:\n"
                                                                    << r.out;

    const ProgramOutcome next = runner.prefsTool({"get", "MAP_" + map + "_LEVEL_" + std::to_string(c.level + 1)});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "1\n");
    expectPurseHoldsTheHitsPaid(runner, r.out);
}

// Level 1 of each map, and map 3 level 10, where a protected bird crosses the
// line to a duck the bot goes for (without its look along the line of fire it
// hits the bird there and fails the level).
INSTANTIATE_TEST_SUITE_P(EachMap, Autoplay,
                         ::testing::Values(WinningCase{1, 1, "8"}, WinningCase{2, 1, "8"}, WinningCase{3, 1, "8"},
                                           WinningCase{3, 10, "14"}),
                         [](const auto& info) {
                             return "Map" + std::to_string(info.param.map) + "Level" + std::to_string(info.param.level);
                         });

struct LosingCase {
    const char* plan;
    const char* seconds; // game seconds: the lost level, its panel, the restart, the won level, the next load
    bool fires;          // "miss" spends the bullets; "idle" lets the clock run out
};

void PrintTo(const LosingCase& c, std::ostream* os) { *os << c.plan; }

class AutoplayLosing : public ::testing::TestWithParam<LosingCase> {};

TEST_P(AutoplayLosing, LosesAsToldRestartsTheSameLevelAndWinsIt) {
    const LosingCase c = GetParam();
    test_support::ProgramRunner runner("autoplay-lose");
    const ProgramOutcome r = runBot(runner, {"--play", "1", "1", "--autoplay-plan", c.plan, "--seconds", c.seconds});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string& log = r.out;

    const std::string lostLine = "autoplay: lost map 1 level 1 after ";
    const size_t lost = log.find(lostLine);
    ASSERT_NE(lost, std::string::npos) << log;
    const size_t won = log.find("autoplay: won map 1 level 1 after", lost);
    ASSERT_NE(won, std::string::npos) << "after the restart the same level was won:\n" << log;
    EXPECT_EQ(log.find("autoplay: won"), won) << "nothing was won before the loss:\n" << log;
    EXPECT_EQ(countOf(log, "scene \"Gameplay\" loaded", lost, won), 1) << "one restart between:\n" << log;
    EXPECT_EQ(countOf(log, "BODY SHOT", 0, lost), 0) << "the lost level hit nothing:\n" << log;
    EXPECT_EQ(log.find("Enemy Hit..."), std::string::npos) << "a protected bird was shot:\n" << log;

    // "lost map 1 level 1 after S s, N shots": how it lost shows in S and N.
    int seconds = -1, shots = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + lost + lostLine.size(), "%d s, %d shots", &seconds, &shots), 2) << log;
    if (c.fires) {
        EXPECT_GT(shots, 0);
        EXPECT_LT(seconds, 30) << "the gun ran dry long before the level's time";
    } else {
        EXPECT_EQ(shots, 0);
        EXPECT_GE(seconds, 40) << "every level gives at least 49 s";
    }

    // The loss opened nothing; the win after the restart did.
    EXPECT_EQ(runner.prefsTool({"get", "MAP_1_LEVEL_2"}).out, "1\n");
    expectPurseHoldsTheHitsPaid(runner, log);
}

INSTANTIATE_TEST_SUITE_P(ByPlan, AutoplayLosing,
                         ::testing::Values(LosingCase{"miss", "20", true}, LosingCase{"idle", "62", false}),
                         [](const auto& info) { return std::string(info.param.plan); });

} // namespace
