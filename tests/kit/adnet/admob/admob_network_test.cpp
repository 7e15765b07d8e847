/*
 * Drives one ad network's banners, interstitials, rewarded videos and rewarded interstitials
 * against a plain ad screen, with no world or UI. Requests go out from the test thread and answers
 * come back on the network's own thread, where handlers write named events into a shared recorder
 * that the test then waits on. The screen's clock moves when a test calls advance, so countdowns
 * take no real time. A test sets up the configuration before the network is built, and the fill
 * tests rebuild the network for each load. The later tests cover lifetime: ads destroyed with
 * answers due, shutdown from outside and from inside a callback, and ads that outlive their
 * network.
 */
#include "kit/adnet/admob/banner_view.h"
#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/adnet/admob/network.h"
#include "kit/adnet/admob/rewarded_ad.h"
#include "kit/adnet/admob/rewarded_interstitial_ad.h"

#include "../adnet_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {
namespace admob_test { // the network's own names (both networks have a Network) kept to this file

using namespace kit::adnet;
using namespace kit::adnet::admob;
using adnet_test::Gate;
using adnet_test::Recorder;

class AdmobTest : public ::testing::Test {
protected:
    // Builds the network on first use, which leaves a test free to change the configuration before
    // its first call. A network that has been shut down is still returned as it is; after a reset
    // of the pointer the next call builds a fresh one.
    Network& net() {
        if (!network) network = std::make_unique<Network>(config, screen);
        return *network;
    }
    // Turns load answers into event names: an ad recorded as "b" gives "b:loaded", or "b:failed:3"
    // when there is no fill. The name is copied into the handlers because they run after this
    // function has returned.
    template <class Ad>
    void record(Ad& ad, const std::string& name) {
        ad.onAdLoaded().subscribe(rec.callback(name + ":loaded"));
        ad.onAdFailedToLoad().subscribe([this, name](const AdError& e) {
            rec.add(name + ":failed:" + std::to_string(e.codeNumber()));
            EXPECT_FALSE(e.message.empty());
        });
    }
    // Show failures carry the error's name where load failures carry its number, as in
    // "i:show-failed:AdNotReady".
    template <class Ad>
    void recordShow(Ad& ad, const std::string& name) {
        ad.onAdFailedToShow().subscribe([this, name](const AdError& e) { rec.add(name + ":show-failed:" + errorCodeName(e.code)); });
        ad.onAdClosed().subscribe(rec.callback(name + ":closed"));
    }
    // Loads and waits for the answer: "loaded" or "failed:<code>".
    template <class Ad>
    std::string loadAndWait(Ad& ad, const std::string& name) {
        // Taken before the load, so the wait skips events left by earlier loads of the same ad yet
        // cannot miss an answer that arrives at once.
        size_t from = rec.size();
        ad.load(AdRequest{});
        std::string event = rec.waitForNew(from, {name + ":loaded", name + ":failed"});
        // Cuts off the name and its colon: for "b", the event "b:failed:3" becomes "failed:3". An
        // empty event means that the wait gave up.
        return event.empty() ? "timeout" : event.substr(name.size() + 1);
    }
    // Advances by exactly the time left, so the countdown completes but the ad stays up until
    // someone presses close. The assertion ends just this helper, not the test that called it.
    void finishCountdown() {
        auto f = screen.fullScreen();
        ASSERT_TRUE(f.has_value());
        screen.advance(f->secondsRemaining);
    }

    // The thread that runs the test. Tests compare it with the recorded events to show that no
    // handler ran on the caller's thread.
    const std::thread::id mainThread = std::this_thread::get_id();
    AdsConfig config = adnet_test::fastConfig();
    // The network is built with this screen, so it is declared before the network and destroyed
    // after it.
    AdScreen screen;
    Recorder rec; // outlives the network: callbacks write to it
    std::unique_ptr<Network> network;
};

TEST_F(AdmobTest, InitialiseCompletesOnTheNetworkThread) {
    EXPECT_FALSE(net().isInitialized());
    net().initialize([this](const InitializationStatus& s) {
        rec.add(s.ready ? "init" : "init-not-ready");
        // The network already counts as initialised while its completion handler runs, so a
        // handler may rely on that.
        EXPECT_TRUE(network->isInitialized());
    });
    ASSERT_TRUE(rec.waitFor("init"));
    EXPECT_TRUE(net().isInitialized());
    EXPECT_TRUE(rec.noneOn(mainThread));
}

TEST_F(AdmobTest, LoadedBannerIsDisplayedAtOnceAndFollowsHideShowMoveDestroy) {
    BannerView banner(net(), "banner-unit", AdSize::banner(), BannerAnchor::Bottom);
    record(banner, "b");
    ASSERT_EQ(loadAndWait(banner, "b"), "loaded");
    auto shown = screen.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].network, AdNetworkId::Admob);
    EXPECT_EQ(shown[0].size, (PixelSize{320, 50}));
    EXPECT_EQ(shown[0].anchor, BannerAnchor::Bottom);
    // Centred along the bottom edge of a 1920x1080 screen: x is 800 and y is 1030.
    EXPECT_EQ(shown[0].x, (1920 - 320) / 2);
    EXPECT_EQ(shown[0].y, 1080 - 50);
    const auto& pictures = config.houseAds.banner;
    // Which picture is chosen is left open; it has to come from the list for this banner size.
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), shown[0].picture.name), pictures.end());

    banner.hide();
    EXPECT_TRUE(screen.banners().empty());
    banner.show();
    EXPECT_EQ(screen.banners().size(), 1u);
    banner.moveTo(BannerAnchor::TopRight);
    EXPECT_EQ(banner.anchor(), BannerAnchor::TopRight);
    // Against the right edge, x is 1920 - 320 = 1600, and the top edge is y = 0. The displayed
    // banner moves without another load.
    EXPECT_EQ(screen.banners()[0].x, 1920 - 320);
    EXPECT_EQ(screen.banners()[0].y, 0);

    banner.destroy();
    EXPECT_TRUE(screen.banners().empty());
    banner.load(AdRequest{}); // the same view loads again
    // Waits for the second such event, since the one from the first load is still in the recorder.
    ASSERT_TRUE(rec.waitFor("b:loaded", 2));
    ASSERT_EQ(screen.banners().size(), 1u);
    // The anchor set by the move survives destroy, so the reloaded banner does not fall back to
    // the bottom anchor it was built with.
    EXPECT_EQ(screen.banners()[0].anchor, BannerAnchor::TopRight);
    EXPECT_TRUE(rec.noneOn(mainThread));
}

TEST_F(AdmobTest, HiddenBeforeLoadStillShowsWhenLoadedAndMediumRectUsesItsPictures) {
    BannerView rect(net(), "rect-unit", AdSize::mediumRectangle(), BannerAnchor::BottomLeft);
    record(rect, "r");
    // There is no banner to hide yet, and the call is not remembered: the load below still puts
    // the banner on the screen.
    rect.hide();
    ASSERT_EQ(loadAndWait(rect, "r"), "loaded");
    auto shown = screen.banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].size, (PixelSize{300, 250}));
    EXPECT_EQ(shown[0].x, 0);
    EXPECT_EQ(shown[0].y, 1080 - 250);
    const auto& pictures = config.houseAds.mediumRectangle;
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), shown[0].picture.name), pictures.end());
}

enum class Kind { Banner, Interstitial, Rewarded, RewardedInterstitial };

// One row of the fill table. The expected text has the form that loadAndWait returns, and
// useTestId swaps the ordinary id for the published test id of the format being loaded.
struct FillCase {
    const char* name;
    Fill fill;
    bool useTestId;
    std::string expected;
};

class AdmobFillTest : public AdmobTest {
protected:
    // Hands out a reference into the fixture's configuration, so assigning to the result changes
    // what the next network is built with.
    AdKindConfig& kindConfig(Kind k) {
        switch (k) {
        case Kind::Banner: return config.admob.banner;
        case Kind::Interstitial: return config.admob.interstitial;
        case Kind::Rewarded: return config.admob.rewarded;
        default: return config.admob.rewardedInterstitial;
        }
    }
    std::string testId(Kind k) {
        switch (k) {
        case Kind::Banner: return std::string(kTestBannerAdUnitId);
        case Kind::Interstitial: return std::string(kTestInterstitialAdUnitId);
        case Kind::Rewarded: return std::string(kTestRewardedAdUnitId);
        default: return std::string(kTestRewardedInterstitialAdUnitId);
        }
    }
    // One load of a fresh object of the kind, on a fresh network.
    std::string loadOnce(Kind k, const std::string& id) {
        // The network is rebuilt so that it starts from the configuration as the test has just
        // changed it.
        network.reset();
        // The recorder is kept across loads, so each load gets a new name and cannot pick up an
        // older answer. The colon added in the waits keeps "ad1" from matching "ad10:loaded".
        const std::string name = "ad" + std::to_string(serial++);
        switch (k) {
        case Kind::Banner: {
            BannerView ad(net(), id, AdSize::banner(), BannerAnchor::Top);
            record(ad, name);
            return loadAndWait(ad, name);
        }
        case Kind::Interstitial: {
            InterstitialAd ad(net(), id);
            record(ad, name);
            std::string r = loadAndWait(ad, name);
            // The ad's own state has to agree with the event it sent.
            EXPECT_EQ(ad.isLoaded(), r == "loaded");
            return r;
        }
        case Kind::Rewarded: {
            RewardedAd ad(net(), id);
            record(ad, name);
            std::string r = loadAndWait(ad, name);
            EXPECT_EQ(ad.isLoaded(), r == "loaded");
            return r;
        }
        case Kind::RewardedInterstitial: {
            // This format has no object to subscribe to before it loads: a single callback brings
            // either the ad or the error. It is translated into the same event names, so the table
            // can treat the four formats alike.
            RewardedInterstitialAd::load(net(), id, AdRequest{},
                                         [this, name](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> e) {
                                             EXPECT_NE(ad != nullptr, e.has_value()); // exactly one of them
                                             rec.add(ad ? name + ":loaded" : name + ":failed:" + std::to_string(e->codeNumber()));
                                         });
            std::string event = rec.waitForPrefix(name + ":");
            return event.empty() ? "timeout" : event.substr(name.size() + 1);
        }
        }
        return "bad kind";
    }
    int serial = 0;
};

TEST_F(AdmobFillTest, FillFollowsTheConfigurationAndTestIdsAlwaysFill) {
    // Code 3 is no fill. The last row shows that a published test id wins over a fill of never.
    const FillCase cases[] = {
        {"always", Fill::always(), false, "loaded"},
        {"never", Fill::never(), false, "failed:3"},
        {"probability 0", Fill::chance(0.0), false, "failed:3"},
        {"probability 1", Fill::chance(1.0), false, "loaded"},
        {"never, published test id", Fill::never(), true, "loaded"},
    };
    for (Kind k : {Kind::Banner, Kind::Interstitial, Kind::Rewarded, Kind::RewardedInterstitial}) {
        for (const auto& c : cases) {
            kindConfig(k).fill = c.fill;
            std::string id = c.useTestId ? testId(k) : "ordinary-unit";
            EXPECT_EQ(loadOnce(k, id), c.expected) << "kind " << static_cast<int>(k) << ", " << c.name;
        }
        // Another format's test id is an ordinary id here.
        kindConfig(k).fill = Fill::never();
        // Some format other than k: the interstitial id for banners and the banner id for the
        // other three. With fill set to never, a load would succeed here if test ids were accepted
        // across formats.
        Kind other = k == Kind::Banner ? Kind::Interstitial : Kind::Banner;
        EXPECT_EQ(loadOnce(k, testId(other)), "failed:3") << "kind " << static_cast<int>(k);
        // Offline and empty ids fail whatever the fill.
        kindConfig(k).fill = Fill::always();
        // Fill is set to always here, so this failure comes from the empty id alone.
        EXPECT_EQ(loadOnce(k, ""), "failed:1") << "kind " << static_cast<int>(k);
        config.internet = false;
        // A test id with fill set to always would load if the network were online, so the failure
        // is due to being offline.
        EXPECT_EQ(loadOnce(k, testId(k)), "failed:2") << "kind " << static_cast<int>(k);
        // The configuration is shared by the whole loop, so the next kind must start online again.
        config.internet = true;
    }
}

TEST_F(AdmobFillTest, TheSameSeedGivesTheSameFillsAndAHalfChanceGivesBoth) {
    config.admob.interstitial.fill = Fill::chance(0.5);
    auto run = [&] {
        // Each run needs a new network: carrying on with the old one would continue its sequence
        // of draws instead of starting again from the seed.
        network.reset();
        // Declared before the ad, so it outlives the ad whose handlers write to it.
        Recorder local;
        InterstitialAd ad(net(), "unit");
        ad.onAdLoaded().subscribe(local.callback("L"));
        // Any error other than no fill becomes a question mark, which the last check rejects, so
        // an unrelated failure cannot pass for a missed fill.
        ad.onAdFailedToLoad().subscribe([&](const AdError& e) { local.add(e.code == ErrorCode::NoFill ? "N" : "?"); });
        for (size_t i = 1; i <= 40; ++i) {
            ad.load(AdRequest{});
            // Waits for each answer before loading again, because a new load on the same ad
            // replaces one still in flight and would leave fewer than 40 outcomes.
            EXPECT_TRUE(local.waitForCount(i));
        }
        // One letter for each load in order, such as "LNNL", so comparing the strings compares the
        // sequence and not just the totals.
        std::string outcomes;
        for (const auto& e : local.events()) outcomes += e;
        return outcomes;
    };
    std::string first = run();
    std::string second = run();
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find('L'), std::string::npos) << first;
    EXPECT_NE(first.find('N'), std::string::npos) << first;
    EXPECT_EQ(first.find('?'), std::string::npos) << first;
}

TEST_F(AdmobTest, InterstitialShowsUntilClosedThenLoadsAgainOnTheSameObject) {
    config.admob.interstitial.countdownSeconds = 5;
    config.admob.interstitial.closeButtonAfterSeconds = 5;
    InterstitialAd ad(net(), "inter-unit");
    record(ad, "i");
    recordShow(ad, "i");
    // Showing an ad that is not loaded is reported through the failure event and leaves the screen
    // alone.
    ad.show(); // nothing loaded yet
    ASSERT_TRUE(rec.waitFor("i:show-failed:AdNotReady"));
    EXPECT_FALSE(screen.blocksInput());

    ASSERT_EQ(loadAndWait(ad, "i"), "loaded");
    EXPECT_TRUE(ad.isLoaded());
    ad.show();
    EXPECT_FALSE(ad.isLoaded()); // used up by the show
    auto f = screen.fullScreen();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->network, AdNetworkId::Admob);
    EXPECT_EQ(f->kind, FullScreenKind::Interstitial);
    EXPECT_FALSE(f->rewarded);
    EXPECT_DOUBLE_EQ(f->secondsRemaining, 5.0);
    EXPECT_FALSE(f->closeButtonShown);
    EXPECT_TRUE(screen.blocksInput());
    // Before the close button is shown, a press is refused and the ad stays up.
    EXPECT_FALSE(screen.pressClose());
    // Two seconds of the five leave three; the next advance uses up exactly those three and brings
    // the close button.
    screen.advance(2.0);
    EXPECT_DOUBLE_EQ(screen.fullScreen()->secondsRemaining, 3.0);
    screen.advance(3.0);
    EXPECT_TRUE(screen.fullScreen()->closeButtonShown);
    EXPECT_TRUE(screen.blocksInput()); // stays until the player closes it
    EXPECT_TRUE(screen.pressClose());
    EXPECT_FALSE(screen.blocksInput());
    ASSERT_TRUE(rec.waitFor("i:closed"));

    ad.show(); // closed: nothing loaded any more
    ASSERT_TRUE(rec.waitFor("i:show-failed:AdNotReady", 2));
    ad.load(AdRequest{});
    ASSERT_TRUE(rec.waitFor("i:loaded", 2));
    EXPECT_TRUE(ad.isLoaded());
    EXPECT_TRUE(rec.noneOn(mainThread));
}

TEST_F(AdmobTest, RewardedVideoEarnsOnlyWhenTheCountdownRunsOut) {
    config.admob.rewarded.countdownSeconds = 15;
    config.admob.rewarded.closeButtonAfterSeconds = 5;
    config.admob.rewarded.rewardType = "coins";
    config.admob.rewarded.rewardAmount = 100;
    // Plays one ad for the given number of seconds and closes it. It returns once the closed event
    // is in, so the recorder is complete for that name when the caller looks.
    auto watch = [&](const std::string& name, double secondsWatched) {
        auto ad = std::make_unique<RewardedAd>(net(), "rewarded-unit");
        record(*ad, name);
        recordShow(*ad, name);
        ad->onUserEarnedReward().subscribe([this, name](const Reward& r) {
            rec.add(name + ":reward:" + r.type + ":" + std::to_string(r.amount));
        });
        EXPECT_EQ(loadAndWait(*ad, name), "loaded");
        ad->show();
        auto f = screen.fullScreen();
        EXPECT_TRUE(f && f->rewarded && f->kind == FullScreenKind::RewardedVideo);
        screen.advance(secondsWatched);
        // The close button comes after 5 of the 15 seconds, so closing works in both runs, whether
        // or not the reward was earned.
        EXPECT_TRUE(screen.pressClose());
        EXPECT_TRUE(rec.waitFor(name + ":closed"));
    };
    // A tenth of a second short of the full countdown: the ad can be closed but pays nothing.
    watch("skipped", 14.9);
    // Events arrive in order on one thread: a reward would have come before closed.
    EXPECT_EQ(rec.countPrefix("skipped:reward"), 0u);

    watch("full", 15.0);
    EXPECT_EQ(rec.count("full:reward:coins:100"), 1u);
    auto events = rec.events();
    auto reward = std::find(events.begin(), events.end(), "full:reward:coins:100");
    auto closed = std::find(events.begin(), events.end(), "full:closed");
    // Both iterators point into one copy of the events, so the smaller one happened first: the
    // reward is delivered before the close.
    EXPECT_LT(reward, closed);
    EXPECT_TRUE(rec.noneOn(mainThread));
}

TEST_F(AdmobTest, RewardedInterstitialPresentsPaysAndDismissesAfterTheReferenceIsDropped) {
    config.admob.rewardedInterstitial.rewardAmount = 42;
    std::shared_ptr<RewardedInterstitialAd> held;
    // The callback fills held on the network thread while the test reads it on its own, hence the
    // lock.
    std::mutex heldMutex;
    RewardedInterstitialAd::load(net(), "ri-unit", AdRequest{},
                                 [&](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
                                     EXPECT_FALSE(error.has_value());
                                     {
                                         // The inner block lets go of the lock before the event is
                                         // recorded, so the test does not wake up just to wait for
                                         // the mutex.
                                         std::lock_guard lock(heldMutex);
                                         held = std::move(ad);
                                     }
                                     rec.add("ri:loaded");
                                 });
    ASSERT_TRUE(rec.waitFor("ri:loaded"));
    std::shared_ptr<RewardedInterstitialAd> ad;
    {
        std::lock_guard lock(heldMutex);
        // Moving the pointer out leaves held empty, so the reset further down really drops the
        // last reference the test has.
        ad = std::move(held);
    }
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->adUnitId(), "ri-unit");
    ad->onAdFailedToPresent().subscribe([this](const AdError& e) { rec.add(std::string("ri:present-failed:") + errorCodeName(e.code)); });
    ad->onAdDidPresent().subscribe(rec.callback("ri:presented"));
    ad->onAdDidDismiss().subscribe(rec.callback("ri:dismissed"));
    ad->show([this](const Reward& r) { rec.add("ri:reward:" + std::to_string(r.amount)); });
    ASSERT_TRUE(rec.waitFor("ri:presented"));
    auto f = screen.fullScreen();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->kind, FullScreenKind::RewardedInterstitial);
    EXPECT_TRUE(f->rewarded);
    // An ad can be presented once. The second show fails as not ready, and its reward callback
    // must never run, which is checked at the end.
    ad->show([this](const Reward&) { rec.add("ri:second-reward"); }); // already presented
    ASSERT_TRUE(rec.waitFor("ri:present-failed:AdNotReady"));

    ad.reset(); // the game drops its reference once presented
    // With the test's reference gone, the presentation still has to finish, pay the configured 42
    // and report the dismissal.
    finishCountdown();
    ASSERT_TRUE(rec.waitFor("ri:reward:42"));
    EXPECT_TRUE(screen.pressClose());
    ASSERT_TRUE(rec.waitFor("ri:dismissed"));
    EXPECT_EQ(rec.count("ri:second-reward"), 0u);
    EXPECT_TRUE(rec.noneOn(mainThread));
}

TEST_F(AdmobTest, OnlyOneFullScreenAdAtATimeAndForcedShowFailureKeepsTheAd) {
    // Forces show failures for rewarded ads alone; the interstitials in this test show normally.
    config.admob.rewarded.failShow = true;
    InterstitialAd inter(net(), "inter-unit");
    RewardedAd rewarded(net(), "rewarded-unit");
    record(inter, "i");
    recordShow(inter, "i");
    record(rewarded, "r");
    recordShow(rewarded, "r");
    ASSERT_EQ(loadAndWait(inter, "i"), "loaded");
    ASSERT_EQ(loadAndWait(rewarded, "r"), "loaded");

    rewarded.show();
    ASSERT_TRUE(rec.waitFor("r:show-failed:ShowFailed"));
    EXPECT_FALSE(screen.fullScreen().has_value());
    // A failed show does not use the ad up, unlike a successful one, so the game may try again
    // without loading.
    EXPECT_TRUE(rewarded.isLoaded());

    inter.show();
    ASSERT_TRUE(screen.blocksInput());
    InterstitialAd second(net(), "inter-unit-2");
    record(second, "s");
    recordShow(second, "s");
    ASSERT_EQ(loadAndWait(second, "s"), "loaded");
    second.show();
    ASSERT_TRUE(rec.waitFor("s:show-failed:AdAlreadyShowing"));
    // Being turned away because another ad is up also leaves this ad loaded.
    EXPECT_TRUE(second.isLoaded());
    EXPECT_EQ(screen.fullScreen()->kind, FullScreenKind::Interstitial);
}

TEST_F(AdmobTest, DestroyingAnAdWithAnAnswerInFlightDropsTheAnswer) {
    // With no latency the answers are due at once, so the blocked network thread is what keeps
    // them in flight.
    config.admob.interstitial.latency = Latency::fixed(0);
    config.admob.banner.latency = Latency::fixed(0);
    Gate gate;
    // Hold the network thread in a callback so the loads below stay in flight.
    net().initialize([&](const InitializationStatus&) {
        rec.add("holding");
        // Blocks the network's thread until the gate opens, so the loads and destructions below
        // are done before an answer can be handled.
        gate.wait();
    });
    ASSERT_TRUE(rec.waitFor("holding"));
    auto doomed = std::make_unique<InterstitialAd>(net(), "doomed");
    auto doomedBanner = std::make_unique<BannerView>(net(), "doomed-banner", AdSize::banner(), BannerAnchor::Top);
    BannerView emptiedBanner(net(), "emptied-banner", AdSize::banner(), BannerAnchor::Top);
    InterstitialAd survivor(net(), "survivor");
    record(*doomed, "doomed");
    record(*doomedBanner, "doomed-banner");
    record(emptiedBanner, "emptied-banner");
    record(survivor, "survivor");
    doomed->load(AdRequest{});
    doomedBanner->load(AdRequest{});
    emptiedBanner.load(AdRequest{});
    survivor.load(AdRequest{});
    survivor.load(AdRequest{}); // replaces the one before: only this one answers, last of all
    doomed.reset();
    doomedBanner.reset();
    emptiedBanner.destroy(); // the view stays, its load in flight answers nothing
    gate.open();
    ASSERT_TRUE(rec.waitFor("survivor:loaded"));
    // The whole list is compared: the survivor answers last, so an answer from a dropped load
    // would already stand before it, and a second survivor event would show that the replaced load
    // had answered too.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"holding", "survivor:loaded"}));
    // A loaded banner is displayed at once, so an empty screen shows that neither banner load took
    // effect.
    EXPECT_TRUE(screen.banners().empty());
}

TEST_F(AdmobTest, DestroyingAnAdWaitsForItsRunningCallback) {
    Gate gate;
    std::atomic<bool> handlerFinished{false};
    auto ad = std::make_unique<InterstitialAd>(net(), "unit");
    ad->onAdLoaded().subscribe([&] {
        rec.add("in-handler");
        // Keeps the handler running until the gate opens, so the ad's destruction can begin while
        // its own callback is still active.
        gate.wait();
        handlerFinished = true;
    });
    ad->load(AdRequest{});
    ASSERT_TRUE(rec.waitFor("in-handler"));
    std::atomic<bool> finishedBeforeDestroyReturned{false};
    // The destruction waits for the handler, and the handler waits for the gate that the test
    // thread opens. Destroying the ad on the test thread would therefore deadlock.
    std::thread destroyer([&] {
        rec.add("destroying");
        ad.reset();
        // Read as soon as the destruction returns. It is true if the destructor waited for the
        // handler to end, which is what lets handlers use objects that live as long as the ad.
        finishedBeforeDestroyReturned = handlerFinished.load();
    });
    ASSERT_TRUE(rec.waitFor("destroying"));
    gate.open();
    destroyer.join();
    EXPECT_TRUE(finishedBeforeDestroyReturned.load());
}

TEST_F(AdmobTest, ShutdownDropsPendingAnswersAndNothingArrivesAfterIt) {
    // Long latencies: the answers are surely pending when the network stops.
    config.admob.init.latency = Latency::fixed(30'000);
    config.admob.interstitial.latency = Latency::fixed(30'000);
    config.admob.banner.latency = Latency::fixed(30'000);
    config.admob.rewardedInterstitial.latency = Latency::fixed(30'000);
    InterstitialAd pending(net(), "pending");
    // A test id fills whatever the configuration says, so a missing answer here cannot be put down
    // to fill.
    BannerView banner(net(), std::string(kTestBannerAdUnitId), AdSize::banner(), BannerAnchor::Top);
    record(pending, "i");
    recordShow(pending, "i");
    record(banner, "b");
    net().initialize([this](const InitializationStatus&) { rec.add("init"); });
    pending.load(AdRequest{});
    banner.load(AdRequest{});
    RewardedInterstitialAd::load(net(), "ri", AdRequest{},
                                 [this](std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>) { rec.add("ri"); });
    net().shutdown();
    // Checked without waiting: once shutdown has returned, the four pending requests have been
    // dropped, not answered with errors.
    EXPECT_TRUE(rec.events().empty());
    EXPECT_FALSE(net().isInitialized());
    // Calls after shutdown do nothing; the worker has ended, so nothing can arrive.
    pending.load(AdRequest{});
    // While the network runs, this would record a show failure; after shutdown even that event is
    // not sent.
    pending.show();
    EXPECT_FALSE(pending.isLoaded());
    EXPECT_FALSE(screen.blocksInput());
    EXPECT_TRUE(screen.banners().empty());
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(AdmobTest, ShutdownClearsTheNetworksAdsFromTheScreen) {
    BannerView banner(net(), "banner", AdSize::banner(), BannerAnchor::Top);
    InterstitialAd inter(net(), "inter");
    record(banner, "b");
    record(inter, "i");
    recordShow(inter, "i");
    ASSERT_EQ(loadAndWait(banner, "b"), "loaded");
    ASSERT_EQ(loadAndWait(inter, "i"), "loaded");
    inter.show();
    ASSERT_TRUE(screen.blocksInput());
    // Takes down the banner and the full-screen ad together, though nobody pressed close, so the
    // game is not left with its input blocked.
    net().shutdown();
    EXPECT_TRUE(screen.banners().empty());
    EXPECT_FALSE(screen.blocksInput());
    EXPECT_FALSE(screen.pressClose());
    banner.show(); // nothing comes back
    EXPECT_TRUE(screen.banners().empty());
}

TEST_F(AdmobTest, ShutdownFromInsideACallbackStopsWithoutDeadlock) {
    config.admob.init.latency = Latency::fixed(0);
    config.admob.interstitial.latency = Latency::fixed(0);
    InterstitialAd ad(net(), "unit");
    record(ad, "i");
    net().initialize([&](const InitializationStatus&) {
        // Runs on the network's own thread, which cannot wait for itself to end, so this call has
        // to return without joining.
        network->shutdown();
        // Recorded after the shutdown call, so the event also proves that the call came back.
        rec.add("init");
    });
    ad.load(AdRequest{}); // due after the init answer: dropped by the shutdown inside it
    ASSERT_TRUE(rec.waitFor("init"));
    net().shutdown(); // from here on nothing can run
    // The interstitial's answer was due as well, so its absence shows that the shutdown inside the
    // handler dropped the work still queued.
    EXPECT_EQ(rec.events(), std::vector<std::string>{"init"});
}

TEST_F(AdmobTest, AdObjectsMayOutliveTheirNetwork) {
    auto banner = std::make_unique<BannerView>(net(), "b", AdSize::banner(), BannerAnchor::Top);
    auto inter = std::make_unique<InterstitialAd>(net(), "i");
    auto rewarded = std::make_unique<RewardedAd>(net(), "r");
    // The network goes first and the three ads stay. Each call below must then do nothing, neither
    // reaching for the network that is gone nor changing the screen.
    network.reset();
    banner->load(AdRequest{});
    banner->show();
    banner->moveTo(BannerAnchor::Center);
    banner->destroy();
    inter->load(AdRequest{});
    inter->show();
    rewarded->load(AdRequest{});
    rewarded->show();
    EXPECT_FALSE(inter->isLoaded());
    EXPECT_FALSE(rewarded->isLoaded());
    EXPECT_TRUE(screen.banners().empty());
    EXPECT_FALSE(screen.blocksInput());
}

// Pins the number and the text form of an error, which the load events and expected failures above
// rely on: no fill is 3. It needs no network, so it runs without the fixture.
TEST(AdmobErrors, CarryCodeAndMessage) {
    AdError e{ErrorCode::NoFill, "No fill."};
    EXPECT_EQ(e.codeNumber(), 3);
    EXPECT_EQ(e.toString(), "Code: 3 (NoFill) Message: No fill.");
}

} // namespace admob_test
} // namespace
