// The ad platform as a world service: the screen's countdown on real frame
// time, the reachability answer and shutting down.
#include "kit/adnet/ad_platform.h"

#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/adnet/reachability.h"

#include "adnet_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace kit::adnet;
using adnet_test::Recorder;

AdsConfig shortAds() {
    AdsConfig c = adnet_test::fastConfig();
    c.admob.interstitial.countdownSeconds = 1.0;
    c.admob.interstitial.closeButtonAfterSeconds = 1.0;
    return c;
}

// Loads and shows a first-network interstitial on the platform's screen.
std::unique_ptr<admob::InterstitialAd> showInterstitial(AdPlatform& p, Recorder& rec) {
    auto ad = std::make_unique<admob::InterstitialAd>(p.admob(), "unit");
    ad->onAdLoaded().subscribe(rec.callback("loaded"));
    ad->load(admob::AdRequest{});
    EXPECT_TRUE(rec.waitFor("loaded"));
    ad->show();
    EXPECT_TRUE(p.screen().fullScreen().has_value());
    return ad;
}

TEST(AdPlatform, IsTheWorldsServiceAndRunsCountdownsOnUnscaledFrameTime) {
    Recorder rec;
    engine::World world;
    AdPlatform& p = AdPlatform::install(world, shortAds());
    EXPECT_EQ(world.service<AdPlatform>(), &p);
    auto ad = showInterstitial(p, rec);

    world.setTimeScale(0); // a paused game still counts the ad down
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    ASSERT_TRUE(p.screen().fullScreen().has_value());
    EXPECT_NEAR(p.screen().fullScreen()->secondsRemaining, 0.5, 1e-3);
    EXPECT_FALSE(p.screen().fullScreen()->closeButtonShown);
    for (int i = 0; i < 31; ++i) world.step(1.0f / 60.0f);
    EXPECT_TRUE(p.screen().fullScreen()->countdownComplete);
    EXPECT_TRUE(p.screen().pressClose());
    p.shutdown();
}

TEST(AdPlatform, ReachabilityFollowsTheOverrideThenTheConfiguration) {
    for (bool configured : {true, false}) {
        AdsConfig config = adnet_test::fastConfig();
        config.internet = configured;
        AdPlatform p(config);
        EXPECT_EQ(p.internetReachable(), configured);
        p.setInternetOverride(!configured);
        EXPECT_EQ(p.internetReachable(), !configured);
        p.setInternetOverride(std::nullopt);
        EXPECT_EQ(p.internetReachable(), configured);
    }
    AdsConfig system = adnet_test::fastConfig();
    system.internet.reset();
    EXPECT_EQ(AdPlatform(system).internetReachable(), internetReachable(std::string("/proc/net/route")));
}

TEST(AdPlatform, ShutdownJoinsTheNetworksAndLeavesTheScreenAlone) {
    Recorder rec;
    engine::World world;
    AdPlatform& p = AdPlatform::install(world, shortAds());
    auto ad = showInterstitial(p, rec);
    p.shutdown();
    p.shutdown(); // idempotent
    EXPECT_TRUE(p.isShutDown());
    EXPECT_FALSE(p.screen().fullScreen().has_value()) << "a stopped network's ads leave the screen";

    std::atomic<int> answers{0};
    p.admob().initialize([&](const admob::InitializationStatus&) { ++answers; });
    ad->load(admob::AdRequest{});
    for (int i = 0; i < 120; ++i) world.step(1.0f / 60.0f); // the screen system is gone: nothing to advance
    EXPECT_EQ(answers.load(), 0);
    EXPECT_FALSE(ad->isLoaded());
}

TEST(AdPlatform, ShutdownWithAnswersStillDueDropsThemSafely) {
    // The workers wait for answers due much later; under ASan this catches a
    // wait that still reads the dropped task's due time. Whether the worker
    // reads before the task is freed is a race, so many platforms take part.
    AdsConfig config = adnet_test::fastConfig();
    config.admob.init.latency = Latency::fixed(2000);
    config.orvo.init.latency = Latency::fixed(2000);
    std::atomic<int> answers{0};
    std::vector<std::unique_ptr<AdPlatform>> platforms;
    for (int i = 0; i < 16; ++i) {
        platforms.push_back(std::make_unique<AdPlatform>(config));
        platforms.back()->admob().initialize([&](const admob::InitializationStatus&) { ++answers; });
        platforms.back()->orvo().initialize("game", false, nullptr);
    }
    // Give the workers time to start waiting (what the test is about, not an assertion).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& p : platforms) p->shutdown();
    EXPECT_EQ(answers.load(), 0);
}

} // namespace
