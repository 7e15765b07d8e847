// Network answers reach the ad manager only through the main-thread queue,
// and an answer that arrives after the manager is gone does nothing.
#include <chrono>
#include <thread>

#include "ads_fixture.h"
#include "game/ads/main_thread_relay.h"

namespace {

using game::AdsManager;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
using game::testing::fastAdsConfig;

// Waits in real time, without stepping a frame, until the world's queue holds work.
bool waitForPosted(AdsWorld& w, size_t atLeast = 1) {
    const auto end = std::chrono::steady_clock::now() + AdsWorld::kTimeout;
    while (w.world.mainQueue().pending() < atLeast) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(MainThreadDelivery, AnAnswerWaitsInTheQueueUntilTheNextFrame) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) {
        // Only the second network's two placements: nothing else is in flight below.
        m.admobAdaptiveBannerId = m.admobInterstitialId = m.admobRewardedVideoId = "";
    });
    ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoRewardedVideoLoaded() && m.IsOrvoInterstitialLoaded(); }));
    w.frame();
    ASSERT_EQ(w.world.mainQueue().pending(), 0u);

    m.ShowRewardedVideoAd(game::RewardedAdnetwork::OrvoRewardedVideo);
    ASSERT_TRUE(w.adScreen().interrupt()); // the network reports the show's start and end on its thread
    ASSERT_TRUE(waitForPosted(w, 2));
    EXPECT_TRUE(m.IsOrvoRewardedVideoLoaded()) << "a handler ran off the main thread";
    w.frame();
    EXPECT_FALSE(m.IsOrvoRewardedVideoLoaded()) << "the next frame runs the posted handlers";
}

TEST(MainThreadDelivery, AnAnswerForADestroyedManagerDoesNothing) {
    AdsConfig config = fastAdsConfig();
    config.orvo.rewarded.latency = kit::adnet::Latency::fixed(150); // in flight while the manager goes
    AdsWorld w(config);
    AdsManager* m = &w.addManager();
    ASSERT_TRUE(w.stepUntilLogged("Loading Orvo Ad: Android_Rewarded"));
    w.world.destroy(m->gameObject());
    w.frame();
    EXPECT_EQ(w.instance(), nullptr);

    // The answer is delivered to a listener whose manager has gone: it must do
    // nothing (ASan would see a use after free, the log a handler's line).
    ASSERT_TRUE(waitForPosted(w));
    w.runFor(0.5);
    EXPECT_EQ(w.log.count("Orvo Ad: Android_Rewarded Loaded"), 0u);
}

TEST(MainThreadDelivery, PostCallSkipsADeadTargetAndCopiesItsArguments) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) { m.OrvoAdId = ""; });
    w.frame();
    const engine::Ref<AdsManager> ref(&m);
    {
        std::string id = "Android_Rewarded";
        std::thread network([&] { game::ads::postCall(w.world.mainQueue(), ref, &AdsManager::OnOrvoAdsAdLoaded, id); });
        network.join();
        id = "changed after posting";
    }
    w.frame();
    EXPECT_TRUE(m.IsOrvoRewardedVideoLoaded());
    EXPECT_EQ(w.log.count("Orvo Ad: Android_Rewarded Loaded"), 1u);

    game::ads::postCall(w.world.mainQueue(), ref, &AdsManager::OnOrvoAdsAdLoaded, std::string("Android_Interstitial"));
    w.world.destroy(m.gameObject());
    w.frame();
    EXPECT_EQ(w.log.count("Orvo Ad: Android_Interstitial Loaded"), 0u);
}

} // namespace
