// The second network's placements as the ad manager runs them: start-up,
// loading, skip and completion, failures and their log lines.
#include <string>

#include "ads_fixture.h"

namespace {

using game::AdsManager;
using game::RewardedAdnetwork;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
using game::testing::fastAdsConfig;
using kit::adnet::Fill;

// Each log line is counted rather than merely found, so a second initialisation or a duplicate
// load request fails the test even though both placements end up ready.
TEST(OrvoPlacements, StartUpInitialisesOnceThenBothPlacementsLoad) {
    AdsWorld w;
    AdsManager& m = w.addManager();
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoInterstitialLoaded() && m.IsOrvoRewardedVideoLoaded(); }));
    EXPECT_EQ(w.log.count("Orvo Ads Initialized Complete."), 1u);
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Interstitial"), 1u);
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Rewarded"), 1u);
    EXPECT_EQ(w.log.count("Orvo Ad: Android_Interstitial Loaded"), 1u);
    EXPECT_EQ(w.log.count("Orvo Ad: Android_Rewarded Loaded"), 1u);
    // Play goes on with both placements ready; the load count must stay at 1 because the ready
    // flag holds back further requests.
    w.runFor(7);
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Rewarded"), 1u) << "a ready placement is not loaded again";

    // Offline, a ready placement stays ready and nothing new loads.
    w.platform->setInternetOverride(false);
    w.runFor(4);
    EXPECT_TRUE(m.IsOrvoRewardedVideoLoaded());
    EXPECT_TRUE(m.IsOrvoInterstitialLoaded());
}

// Each row plays one ending of the same rewarded show and checks the balance, the log and the
// reload that follows.
TEST(OrvoPlacements, TheRewardedPlacementPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        bool waitForCountdown;
        bool interrupt;
        int coinsAfter;
        size_t completedLines;
    };
    // Every case starts with 250 coins, so 350 means one payment of 100 and 250 means none. Only
    // the row that waits for the countdown expects the completion line.
    const Case cases[] = {
        {"completed", true, false, 350, 1},
        {"skipped", false, false, 250, 0},
        {"interrupted (unknown)", false, true, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps log counts from adding up across rows; the exact counts
        // below depend on that.
        AdsWorld w;
        w.prefs->setInt("COINS", 250);
        AdsManager& m = w.addManager();
        ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoRewardedVideoLoaded(); }));
        m.ShowRewardedVideoAd(RewardedAdnetwork::OrvoRewardedVideo);
        // No frame is stepped after the request, so the ad must be up as soon as the call returns.
        ASSERT_TRUE(w.fullScreenUp());
        EXPECT_EQ(w.adScreen().fullScreen()->network, kit::adnet::AdNetworkId::Orvo);
        EXPECT_TRUE(m.IsOrvoRewardedVideoLoaded()) << "a shown placement stays ready until the network answers";
        if (c.interrupt) {
            ASSERT_TRUE(w.adScreen().interrupt());
        } else {
            // The completed case waits for the countdown to finish. The skipped case waits just
            // for the close button, which must appear before the countdown ends for the press to
            // count as a skip.
            ASSERT_TRUE(w.stepUntil([&] { return c.waitForCountdown ? w.countdownDone() : w.closeShown(); }));
            ASSERT_TRUE(w.adScreen().pressClose());
        }
        // The show's result comes from the network's thread and is handled in a later frame, so
        // coins and log are read once the flag has dropped.
        ASSERT_TRUE(w.stepUntil([&] { return !m.IsOrvoRewardedVideoLoaded(); })) << "the show completes";
        EXPECT_EQ(w.prefs->getInt("COINS"), c.coinsAfter);
        EXPECT_EQ(w.log.count("Orvo Ads Rewarded Ad Completed"), c.completedLines);
        ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoRewardedVideoLoaded(); })) << "reloads at the next repeating call";
        // Two requests in all: the one at start-up and the reload after the show.
        EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Rewarded"), 2u);
        EXPECT_EQ(w.prefs->getInt("COINS"), c.coinsAfter) << "no second payment";
    }
}

// The ad is watched to its end, the ending that pays for a rewarded placement, so the unchanged
// 250 coins show that payment depends on the placement and not just on completion.
TEST(OrvoPlacements, ACompletedInterstitialClearsItsFlagsReloadsAndPaysNothing) {
    AdsWorld w;
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager();
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoInterstitialLoaded(); }));
    m.ShowInterstitialAd(game::InterstitialAdnetwork::OrvoInterstitial);
    ASSERT_TRUE(w.stepUntil([&] { return w.countdownDone() && w.closeShown(); }));
    ASSERT_TRUE(w.adScreen().pressClose());
    // The drop has to be seen before waiting for ready again; otherwise the next wait would pass
    // at once on the flag of the ad just shown.
    ASSERT_TRUE(w.stepUntil([&] { return !m.IsOrvoInterstitialLoaded(); }));
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoInterstitialLoaded(); }));
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Interstitial"), 2u);
    EXPECT_EQ(w.prefs->getInt("COINS"), 250);
    EXPECT_EQ(w.log.count("Orvo Ads Rewarded Ad Completed"), 0u);
}

TEST(OrvoPlacements, FailuresAreLoggedAsWritten) {
    struct Case {
        const char* name;
        std::function<void(AdsConfig&)> configure;
        std::string line;
    };
    const Case cases[] = {
        {"initialisation",
         [](AdsConfig& c) { c.orvo.init.fail = true; },
         "Orvo Ads Initialization Failed:InternalMessage: Initialization failed (forced by the ads configuration)."},
        {"load",
         [](AdsConfig& c) { c.orvo.rewarded.fill = Fill::never(); },
         "Error loading Ad Unit: Android_Rewarded Error: NoFill Message: No fill: the network had no ad for "
         "Android_Rewarded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsConfig config = fastAdsConfig();
        // The configuration is changed before the world is built from it, so the failure is in
        // force from the first initialisation or load.
        c.configure(config);
        AdsWorld w(config);
        AdsManager& m = w.addManager();
        ASSERT_TRUE(w.stepUntilLogged(c.line));
        EXPECT_FALSE(m.IsOrvoRewardedVideoLoaded());
    }
}

// Loading succeeds and only the show fails. The failure must clear the ready flag, since a
// placement still marked ready would not be requested again, and it must leave the balance at 250.
TEST(OrvoPlacements, AFailedShowIsLoggedAndThePlacementLoadsAgain) {
    AdsConfig config = fastAdsConfig();
    config.orvo.rewarded.failShow = true;
    AdsWorld w(config);
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager();
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoRewardedVideoLoaded(); }));
    m.ShowRewardedVideoAd(RewardedAdnetwork::OrvoRewardedVideo);
    ASSERT_TRUE(w.stepUntilLogged("Error showing Ad Unit: Android_RewardedError: Internal Message: The ad failed to "
                                  "show (forced by the ads configuration)."));
    EXPECT_FALSE(m.IsOrvoRewardedVideoLoaded());
    EXPECT_FALSE(w.fullScreenUp());
    ASSERT_TRUE(w.stepUntil([&] { return w.log.count("Loading Orvo Ad: Android_Rewarded") == 2; }));
    EXPECT_EQ(w.prefs->getInt("COINS"), 250);
}

TEST(OrvoPlacements, AnEmptyGameIdNeverStartsTheNetwork) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) { m.OrvoAdId = ""; });
    // The other network becoming ready proves that the manager started and is loading ads, so the
    // absences checked below are not just a matter of checking too early.
    ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobRewardedVideoLoaded(); }));
    w.runFor(6);
    EXPECT_FALSE(w.platform->orvo().isInitialized());
    EXPECT_EQ(w.log.count("Orvo Ads Initialized Complete."), 0u);
    EXPECT_FALSE(w.log.contains("Loading Orvo Ad: "));
    EXPECT_FALSE(m.IsOrvoInterstitialLoaded());
    EXPECT_FALSE(m.IsOrvoRewardedVideoLoaded());
    // With no repeating call pending, the loader is not scheduled at all, as opposed to running
    // and returning early.
    EXPECT_FALSE(m.IsInvoking("LoadOrvoRewardedVideoAd"));
}

TEST(OrvoPlacements, APlacementIdThatMatchesNeitherFieldIsLoggedAndChangesNoFlag) {
    // The manager asks for a placement the network does not know; and the
    // network's answers for ids the manager does not hold are only logged.
    AdsWorld w;
    // Only the rewarded id is changed, so the interstitial still loads and provides a ready flag
    // that the calls below could wrongly clear.
    AdsManager& m = w.addManager([](AdsManager& m) { m.orvoRewardedId = "Android_Rewarded_Typo"; });
    ASSERT_TRUE(w.stepUntilLogged("Error loading Ad Unit: Android_Rewarded_Typo Error: InvalidArgument Message: "
                                  "Unknown placement id: Android_Rewarded_Typo"));
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoInterstitialLoaded(); }));

    // The handlers are called directly on the main thread, so their effects can be checked without
    // stepping a frame.
    m.OnOrvoAdsAdLoaded("Somebody_Elses");
    m.OnOrvoAdsFailedToLoad("Somebody_Elses", kit::adnet::orvo::LoadError::NoFill, "none");
    m.OnOrvoAdsShowComplete("Somebody_Elses", kit::adnet::orvo::ShowCompletionState::Completed);
    // This call uses an id the manager does hold, so it is the undefined state value 7, not an
    // unmatched id, that must leave the interstitial's flag set.
    m.OnOrvoAdsShowComplete("Android_Interstitial", static_cast<kit::adnet::orvo::ShowCompletionState>(7));
    EXPECT_EQ(w.log.count("Orvo Ad: Somebody_Elses Loaded"), 1u);
    EXPECT_EQ(w.log.count("Error loading Ad Unit: Somebody_Elses Error: NoFill Message: none"), 1u);
    EXPECT_TRUE(m.IsOrvoInterstitialLoaded()) << "an undefined completion state does nothing at all";
    EXPECT_FALSE(m.IsOrvoRewardedVideoLoaded());
    EXPECT_EQ(w.log.count("Orvo Ads Rewarded Ad Completed"), 0u);
}

} // namespace
