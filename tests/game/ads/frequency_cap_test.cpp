// The networks' frequency cap as the game meets it: after an interstitial is
// shown, the manager's reloads are no-fills until the cap's seconds of play
// have passed, so a second request soon after finds nothing to show.
#include <string>

#include "ads_fixture.h"

namespace {

using game::AdsManager;
using game::InterstitialAdnetwork;
using game::testing::AdsWorld;
using game::testing::fastAdsConfig;
using kit::adnet::AdsConfig;

// Requests `member`'s interstitial, then again `gapSeconds` later, each time
// waiting until the ad is up and closing it; returns how many were shown.
int showTwice(AdsWorld& w, AdsManager& m, InterstitialAdnetwork member, double gapSeconds) {
    int shown = 0;
    for (int request = 0; request < 2; ++request) {
        if (request == 1) w.runFor(gapSeconds);
        m.ShowInterstitialAd(member);
        for (int i = 0; i < 3; ++i) w.frame();
        if (!w.fullScreenUp()) continue;
        ++shown;
        EXPECT_TRUE(w.stepUntil([&] { return w.closeShown(); }));
        w.adScreen().pressClose();
        EXPECT_TRUE(w.stepUntil([&] { return !w.fullScreenUp(); }));
        if (request == 0) {
            // Let the closed ad's reload answer before the gap starts counting.
            w.runFor(0.5);
        }
    }
    return shown;
}

TEST(FrequencyCap, TwoInterstitialRequestsTenSecondsApartShowOneAdUnderTheCapAndTwoWithout) {
    struct Case {
        const char* name;
        InterstitialAdnetwork member;
        double capSeconds;
        double gapSeconds;
        int shown;
    };
    const Case cases[] = {
        {"first network, 60 s cap, 10 s apart", InterstitialAdnetwork::AdmobInterstitial, 60, 10, 1},
        {"second network, 60 s cap, 10 s apart", InterstitialAdnetwork::OrvoInterstitial, 60, 10, 1},
        {"first network, no cap", InterstitialAdnetwork::AdmobInterstitial, 0, 10, 2},
        {"second network, no cap", InterstitialAdnetwork::OrvoInterstitial, 0, 10, 2},
        {"first network, 8 s cap, 10 s apart", InterstitialAdnetwork::AdmobInterstitial, 8, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsConfig config = fastAdsConfig();
        config.admob.interstitial.frequencyCapSeconds = c.capSeconds;
        config.orvo.interstitial.frequencyCapSeconds = c.capSeconds;
        AdsWorld w(config);
        AdsManager& m = w.addManager([](AdsManager& a) { a.timeToLoadAds = 1; });
        ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobInterstitialLoaded() && m.IsOrvoInterstitialLoaded(); }));
        EXPECT_EQ(showTwice(w, m, c.member, c.gapSeconds), c.shown);
    }
}

TEST(FrequencyCap, TheShippedConfigurationCapsAtSixtySecondsAndTheTestOneDoesNot) {
    const AdsConfig shipped =
        kit::adnet::loadAdsConfig(std::string(REEDWATER_CONTENT_DIR) + "/ads/ads_config.json").config;
    const AdsConfig journeys =
        kit::adnet::loadAdsConfig(std::string(REEDWATER_CONTENT_DIR) + "/ads/fast_test.json").config;
    EXPECT_EQ(shipped.admob.interstitial.frequencyCapSeconds, 60);
    EXPECT_EQ(shipped.orvo.interstitial.frequencyCapSeconds, 60);
    EXPECT_EQ(journeys.admob.interstitial.frequencyCapSeconds, 0);
    EXPECT_EQ(journeys.orvo.interstitial.frequencyCapSeconds, 0);
    EXPECT_EQ(kit::adnet::defaultAdsConfig().admob.interstitial.frequencyCapSeconds, 60);
}

} // namespace
