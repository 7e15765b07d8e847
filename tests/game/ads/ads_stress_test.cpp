// Both ad networks flood the main loop with answers from their own threads
// while frames run and rewarded ads are watched one after another. Run under
// ThreadSanitizer in CI: no handler may run off the main thread, and every
// earned reward must land in "COINS" exactly once.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "ads_fixture.h"
#include "game/ads/main_thread_relay.h"
#include "game/ads/orvo_relay.h"
#include "kit/adnet/admob/rewarded_interstitial_ad.h"

namespace {

using game::AdsManager;
using game::RewardedAdnetwork;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
namespace admob = kit::adnet::admob;

// Answers within a millisecond; rewarded ads end almost at once and may be closed at once.
AdsConfig floodConfig() {
    AdsConfig c = game::testing::fastAdsConfig();
    const kit::adnet::Latency instant{0, 1};
    c.admob.init.latency = c.orvo.init.latency = instant;
    for (auto* k : {&c.admob.banner, &c.admob.interstitial, &c.admob.rewarded, &c.admob.rewardedInterstitial,
                    &c.orvo.interstitial, &c.orvo.rewarded}) {
        k->latency = instant;
        k->countdownSeconds = 0.02;
        k->closeButtonAfterSeconds = 0;
    }
    return c;
}

struct QuietStdout {
    QuietStdout() { engine::setLogToStdout(false); }
    ~QuietStdout() { engine::setLogToStdout(true); }
};

TEST(AdsStress, FloodsOfAnswersAndRewardsFromBothThreadsLandExactlyOnce) {
    constexpr int kRewards = 300;       // rewarded ads watched to the end
    constexpr int kFloodPerFrame = 4;   // extra requests to each network per frame
    constexpr size_t kMinFlood = 3000;  // answers the floods must have produced
    QuietStdout quiet;
    AdsWorld w(floodConfig());
    w.prefs->setInt("COINS", 1000);
    AdsManager& m = w.addManager([](AdsManager& m) {
        m.useRewardedInterstitialAd = true;
        m.timeToLoadAds = 1;
    });
    const engine::Ref<AdsManager> self(&m);
    auto queue = w.world.sharedMainQueue();
    // Requests the manager's own handlers answer: unknown placements (logged,
    // no flag changes) and rewarded interstitials with no id (failed loads).
    auto orvoListener = std::make_shared<game::ads::OrvoRelay>(queue, self);
    auto riCompletion = game::ads::relayTo(queue, self, &AdsManager::LoadRewardedInterstitialAdCallback);

    int watched = 0;
    size_t floodRequests = 0;
    int rotation = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while ((watched < kRewards || floodRequests < kMinFlood * 2) && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < kFloodPerFrame; ++i) {
            w.platform->orvo().load("Flood_" + std::to_string(i), orvoListener);
            admob::RewardedInterstitialAd::load(w.platform->admob(), "", admob::AdRequest{}, riCompletion);
            floodRequests += 2;
        }
        if (watched < kRewards) {
            if (auto f = w.adScreen().fullScreen()) {
                if (f->countdownComplete && f->closeButtonShown && w.adScreen().pressClose()) ++watched;
            } else {
                // The store's choice, spread over all three rewarded sources.
                const RewardedAdnetwork order[] = {RewardedAdnetwork::OrvoRewardedVideo,
                                                   RewardedAdnetwork::AdmobRewardedVideo,
                                                   RewardedAdnetwork::AdmobRewardedInterstitial};
                m.ShowRewardedVideoAd(order[rotation++ % 3]);
            }
        }
        // The loaders, more often than their repeating calls (each is guarded by its own flags).
        m.LoadOrvoRewardedVideoAd();
        m.LoadAndRequestAdmobRewardedVideoAd();
        m.LoadAdmobRewardedInterstitialAd();
        w.frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(watched, kRewards) << "timed out with " << watched << " ads watched";

    auto rewardLines = [&] {
        return w.log.count("HandleRewardedAdRewarded event received. Give Reward To User") +
               w.log.count("UserEarnedRewardCallback(Rewarded Interstitial) event received. Give Reward To User") +
               w.log.count("Orvo Ads Rewarded Ad Completed");
    };
    ASSERT_TRUE(w.stepUntil([&] { return rewardLines() == static_cast<size_t>(kRewards); }))
        << rewardLines() << " rewards reported for " << kRewards << " ads watched";
    w.runFor(0.5); // nothing more may arrive
    EXPECT_EQ(rewardLines(), static_cast<size_t>(kRewards));
    EXPECT_EQ(w.prefs->getInt("COINS"), 1000 + 100 * kRewards);
    // Rewards came from both networks' threads, through all three rewarded sources.
    EXPECT_GT(w.log.count("HandleRewardedAdRewarded event received. Give Reward To User"), 0u);
    EXPECT_GT(w.log.count("UserEarnedRewardCallback(Rewarded Interstitial) event received. Give Reward To User"), 0u);
    EXPECT_GT(w.log.count("Orvo Ads Rewarded Ad Completed"), 0u);

    size_t floodAnswers = 0;
    for (const std::string& line : w.log.lines())
        if (line.rfind("Error loading Ad Unit: Flood_", 0) == 0 ||
            line.rfind("Rewarded Interstitial Failed To Load. Error Message: ", 0) == 0)
            ++floodAnswers;
    EXPECT_GE(floodAnswers, kMinFlood) << "the networks' threads answered the floods";
    std::printf("%d rewards, %zu flood answers, %zu log lines\n", kRewards, floodAnswers, w.log.lines().size());
}

} // namespace
