/*
 * Checks how ad settings are read from JSON: the built-in defaults, the shipped files, partial
 * overrides, rejected values and unreadable paths. Text goes through parseAdsConfig and paths
 * through loadAdsConfig; both give a result with a config and an error line, and most checks
 * compare that config with defaultAdsConfig(). Rejected input has to yield the complete defaults,
 * not a half-applied mix. The tests that read files share a fixture that silences stdout logging
 * and deletes what it wrote, while LogCapture shows which lines were logged.
 */
#include "kit/adnet/ads_config.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

using kit::adnet::AdsConfig;
using kit::adnet::defaultAdsConfig;
using kit::adnet::Fill;
using kit::adnet::Latency;
using kit::adnet::parseAdsConfig;
using kit::adnet::PlacementKind;

// Points into the content directory, so these tests read the real shipped files and fail when an
// edit there no longer loads.
std::string contentFile(const std::string& name) { return std::string(REEDWATER_CONTENT_DIR) + "/ads/" + name; }

// Remembers each file a test writes, so that TearDown removes it even when an ASSERT ends the test
// body early.
class AdsConfigFiles : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogToStdout(false); }
    // Switches stdout logging on whatever it was before SetUp, as the earlier state is not saved.
    void TearDown() override {
        for (const auto& p : written_) std::remove(p.c_str());
        engine::setLogToStdout(true);
    }
    std::string write(const std::string& name, const std::string& text) {
        // Unique per process: the same test may run in several builds at once.
        std::string path = std::string(REEDWATER_TEST_BIN_DIR) + "/" + std::to_string(getpid()) + "_" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader gets the path.
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
        return path;
    }
    std::vector<std::string> written_;
};

TEST(AdsConfig, DefaultsFillAlwaysWithSubSecondLatencyAndKnowTheGamesPlacements) {
    AdsConfig c = defaultAdsConfig();
    // Both ends of the range are bounded: a default of 300 to 1000 ms passes, while a minimum of
    // 299 or a maximum of 1001 fails.
    for (const auto* k : {&c.admob.banner, &c.admob.interstitial, &c.admob.rewarded, &c.admob.rewardedInterstitial,
                          &c.orvo.interstitial, &c.orvo.rewarded}) {
        EXPECT_EQ(k->fill, Fill::always());
        EXPECT_GE(k->latency.minMs, 300);
        EXPECT_LE(k->latency.maxMs, 1000);
        EXPECT_FALSE(k->failShow);
    }
    // at() throws for an unknown name, so a missing placement fails the test, where operator[]
    // would quietly insert one.
    EXPECT_EQ(c.orvo.placements.at("Android_Interstitial"), PlacementKind::Interstitial);
    EXPECT_EQ(c.orvo.placements.at("Android_Rewarded"), PlacementKind::Rewarded);
    // A rewarded ad can be skipped: its close button comes before the end.
    EXPECT_LT(c.admob.rewarded.closeButtonAfterSeconds, c.admob.rewarded.countdownSeconds);
    EXPECT_LT(c.orvo.rewarded.closeButtonAfterSeconds, c.orvo.rewarded.countdownSeconds);
    // has_value() tells "not set" apart from a real seed of 0 and from internet forced to false.
    EXPECT_FALSE(c.seed.has_value());
    EXPECT_FALSE(c.internet.has_value());
    EXPECT_FALSE(c.houseAds.banner.empty());
}

TEST_F(AdsConfigFiles, ShippedFilesLoadCleanlyAndTheMainOneMatchesTheBuiltInDefaults) {
    // Created before the first load, so a line logged by any load up to the check on lines() is
    // caught.
    engine::LogCapture log;
    auto main = kit::adnet::loadAdsConfig(contentFile("ads_config.json"));
    // A failed load returns the defaults as well, so the comparison below would also pass for a
    // broken file; ok() has to hold first.
    ASSERT_TRUE(main.ok()) << main.error;
    EXPECT_EQ(main.config, defaultAdsConfig());
    for (const char* demo : {"never_fill.json", "slow_flaky.json", "offline.json", "fast_test.json"}) {
        auto r = kit::adnet::loadAdsConfig(contentFile(demo));
        EXPECT_TRUE(r.ok()) << demo << ": " << r.error;
    }
    EXPECT_TRUE(log.lines().empty());
    // The default is to fill always, so reading "never" here proves that the file's own value was
    // applied.
    EXPECT_EQ(kit::adnet::loadAdsConfig(contentFile("never_fill.json")).config.orvo.rewarded.fill, Fill::never());
}

TEST(AdsConfig, AFileChangesOnlyTheFieldsItNames) {
    // Covers both forms of each flexible field: the pair [1, 4] becomes a range and the single 3
    // becomes Latency::fixed(3), while fill takes a number such as 0.25 or a word such as "never".
    auto r = parseAdsConfig(R"({
        "seed": 99, "internet": false,
        "admob": {"banner": {"fill": 0.25, "latencyMs": [1, 4]},
                  "rewarded": {"failShow": true, "countdownSeconds": 2.5, "rewardAmount": 7}},
        "orvo": {"init": {"fail": true}, "placements": {"P1": "rewarded"},
                 "interstitial": {"fill": "never", "latencyMs": 3}},
        "houseAds": {"banner": ["only-one"]}
    })",
                            "test");
    ASSERT_TRUE(r.ok()) << r.error;
    const AdsConfig& c = r.config;
    AdsConfig d = defaultAdsConfig();
    EXPECT_EQ(c.seed, 99u);
    EXPECT_EQ(c.internet, false);
    EXPECT_EQ(c.admob.banner.fill, Fill::chance(0.25));
    EXPECT_EQ(c.admob.banner.latency, (Latency{1, 4}));
    EXPECT_TRUE(c.admob.rewarded.failShow);
    EXPECT_DOUBLE_EQ(c.admob.rewarded.countdownSeconds, 2.5);
    EXPECT_EQ(c.admob.rewarded.rewardAmount, 7);
    // Merging works field by field: naming rewardAmount leaves its neighbours in the same object
    // at their defaults.
    EXPECT_EQ(c.admob.rewarded.rewardType, d.admob.rewarded.rewardType);
    EXPECT_EQ(c.admob.rewarded.latency, d.admob.rewarded.latency);
    EXPECT_EQ(c.admob.interstitial, d.admob.interstitial);
    EXPECT_TRUE(c.orvo.init.fail);
    EXPECT_EQ(c.orvo.init.latency, d.orvo.init.latency);
    ASSERT_EQ(c.orvo.placements.size(), 1u); // a placement list replaces the default one
    EXPECT_EQ(c.orvo.placements.at("P1"), PlacementKind::Rewarded);
    EXPECT_EQ(c.orvo.interstitial.fill, Fill::never());
    EXPECT_EQ(c.orvo.interstitial.latency, Latency::fixed(3));
    // A house ad list is replaced as a whole, but each list on its own, so the rewarded one stays
    // as it was.
    EXPECT_EQ(c.houseAds.banner, std::vector<std::string>{"only-one"});
    EXPECT_EQ(c.houseAds.rewarded, d.houseAds.rewarded);

    // null for the seed and "auto" for internet are valid ways to say "not set"; neither is an
    // error.
    auto nullSeed = parseAdsConfig(R"({"seed": null, "internet": "auto"})", "test");
    ASSERT_TRUE(nullSeed.ok()) << nullSeed.error;
    EXPECT_FALSE(nullSeed.config.seed.has_value());
    EXPECT_FALSE(nullSeed.config.internet.has_value());
}

TEST(AdsConfig, BadInputGivesTheDefaultsAndOneLineNamingTheField) {
    // mentions is text the error must contain, mostly the dotted path of the field. List elements
    // add a zero-based index, so the "x" in [1, "x"] is reported as latencyMs[1].
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Some rows fail only because of where the field stands: fail is accepted under orvo.init but
    // not admob.init, and failShow for rewarded but not for a banner. The large numbers fail at
    // different stages: 1e300 is a valid double that no latency can hold, so its field is named,
    // while 1e400 overflows in the JSON parser, before any field is known.
    const Case cases[] = {
        {"{\"admob\": {\"banner\": {\"fill\": 1.5}}}", "admob.banner.fill"},
        {"{\"admob\": {\"banner\": {\"fill\": \"sometimes\"}}}", "admob.banner.fill"},
        {"{\"admob\": {\"banner\": {\"fill\": true}}}", "admob.banner.fill"},
        {"{\"admob\": {\"interstitial\": {\"latencyMs\": -1}}}", "admob.interstitial.latencyMs"},
        {"{\"admob\": {\"interstitial\": {\"latencyMs\": 2.5}}}", "admob.interstitial.latencyMs"},
        {"{\"admob\": {\"interstitial\": {\"latencyMs\": 1e300}}}", "admob.interstitial.latencyMs"},
        {"{\"admob\": {\"rewarded\": {\"latencyMs\": [9, 3]}}}", "admob.rewarded.latencyMs"},
        {"{\"admob\": {\"rewarded\": {\"latencyMs\": [1, 2, 3]}}}", "admob.rewarded.latencyMs"},
        {"{\"admob\": {\"rewarded\": {\"latencyMs\": [1, \"x\"]}}}", "admob.rewarded.latencyMs[1]"},
        {"{\"admob\": {\"banner\": {\"failShow\": true}}}", "admob.banner.failShow"},
        {"{\"admob\": {\"banner\": {\"fil\": \"always\"}}}", "admob.banner.fil"},
        {"{\"admob\": {\"init\": {\"fail\": true}}}", "admob.init.fail"},
        {"{\"admob\": {\"interstitial\": {\"rewardAmount\": 5}}}", "admob.interstitial.rewardAmount"},
        {"{\"admob\": {\"rewarded\": {\"rewardAmount\": -5}}}", "admob.rewarded.rewardAmount"},
        {"{\"admob\": {\"rewarded\": {\"rewardType\": \"\"}}}", "admob.rewarded.rewardType"},
        {"{\"admob\": {\"rewarded\": {\"countdownSeconds\": \"ten\"}}}", "admob.rewarded.countdownSeconds"},
        {"{\"admob\": []}", "admob"},
        {"{\"orvo\": {\"placements\": {\"P\": \"video\"}}}", "orvo.placements[\"P\"]"},
        {"{\"orvo\": {\"placements\": {\"\": \"rewarded\"}}}", "orvo.placements"},
        {"{\"orvo\": {\"init\": {\"fail\": 1}}}", "orvo.init.fail"},
        {"{\"houseAds\": {\"banner\": []}}", "houseAds.banner"},
        {"{\"houseAds\": {\"banner\": [\"a\", 3]}}", "houseAds.banner[1]"},
        {"{\"seed\": -3}", "seed"},
        {"{\"seed\": 1e400}", "not valid JSON: number overflow parsing '1e400'"}, // aborted the program once
        {"{\"admob\": {\"interstitial\": {\"countdownSeconds\": -1e400}}}", "number overflow"},
        {"{\"seed\": 1.5}", "seed"},
        {"{\"internet\": \"yes\"}", "internet"},
        {"{\"extra\": 1}", "extra"},
        {"[1, 2]", "top level"},
        {"{\"admob\": {\"banner\": ", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const auto& c : cases) {
        auto r = parseAdsConfig(c.json, "my.json");
        EXPECT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.json << " -> " << r.error;
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(r.error.rfind("ads config my.json: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find("using the built-in defaults"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        // Compares the whole config, so a list that breaks off at a bad element, such as ["a", 3],
        // must not leave "a" behind.
        EXPECT_EQ(r.config, defaultAdsConfig()) << c.json;
    }
}

TEST_F(AdsConfigFiles, MissingOrBrokenFileLogsExactlyOneLineAndGivesDefaults) {
    const std::string missing = std::string(REEDWATER_TEST_BIN_DIR) + "/no_such_ads_config.json";
    // The fill value ahead of the stray word is well formed and differs from the default, so the
    // comparison below would reveal a partly applied file.
    const std::string broken = write("broken_ads_config.json", "{\"admob\": {\"banner\": {\"fill\": \"never\"}},\n oops}");
    const std::string wrongField = write("wrong_ads_config.json", "{\"orvo\": {\"rewarded\": {\"fill\": 2}}}");
    // The last path is a directory, which may open like a file and fail only when read, unlike the
    // missing one.
    for (const std::string& path : {missing, broken, wrongField, std::string(REEDWATER_TEST_BIN_DIR)}) {
        // A fresh capture for each path, so the count of one line belongs to this load alone.
        engine::LogCapture log;
        auto r = kit::adnet::loadAdsConfig(path);
        EXPECT_FALSE(r.ok()) << path;
        EXPECT_EQ(r.config, defaultAdsConfig()) << path;
        // Must be an ASSERT: with no line logged, the index below would read past the end.
        ASSERT_EQ(log.lines().size(), 1u) << path;
        EXPECT_EQ(log.lines()[0], r.error);
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    }
    engine::LogCapture log;
    auto good = kit::adnet::loadAdsConfig(write("good_ads_config.json", "{\"admob\": {\"banner\": {\"fill\": \"never\"}}}"));
    EXPECT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.config.admob.banner.fill, Fill::never());
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
