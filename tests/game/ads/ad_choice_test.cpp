// The manager's choice between the networks: every member of the two show
// operations, the offline rule, and what each reward kind pays.
#include <functional>
#include <optional>
#include <string>

#include "ads_fixture.h"

namespace {

using game::AdsManager;
using game::InterstitialAdnetwork;
using game::RewardAdType;
using game::RewardedAdnetwork;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
using game::testing::fastAdsConfig;
using kit::adnet::AdNetworkId;
using kit::adnet::Fill;
using kit::adnet::FullScreenKind;

// Network and kind are kept together because both networks can show a rewarded video, and the
// first network can show two rewarded kinds, so neither value alone identifies the ad.
struct Shown {
    AdNetworkId network;
    FullScreenKind kind;
};

// What is on screen a few frames after the request (the network answers the show on its thread).
std::optional<Shown> shownAfter(AdsWorld& w) {
    // frame() steps the world without sleeping, so this is a fixed three frames and not a wait. A
    // refused show leaves nothing to wait for, and callers that expect an empty screen would
    // otherwise run into stepUntil's five-second limit.
    for (int i = 0; i < 3; ++i) w.frame();
    auto f = w.adScreen().fullScreen();
    if (!f) return std::nullopt;
    return Shown{f->network, f->kind};
}

TEST(AdChoice, ShowInterstitialAdWithEachMember) {
    struct Case {
        const char* name;
        // Held as a plain int so the table can also carry 4 and -1, which have no enumerator.
        int member;
        bool orvoFills;
        std::optional<AdNetworkId> shown;
    };
    // Member 3 appears twice to fix its order. With both interstitials loaded it must pick Orvo,
    // and with Orvo never filling it must fall back to Admob. Member 1 has no such fallback, so
    // the same missing fill leaves the screen empty.
    const Case cases[] = {
        {"first network's", 0, true, AdNetworkId::Admob},
        {"second network's", 1, true, AdNetworkId::Orvo},
        {"Facebook", 2, true, std::nullopt},
        {"second before first", 3, true, AdNetworkId::Orvo},
        {"first when the second is not ready", 3, false, AdNetworkId::Admob},
        {"second when it is not ready", 1, false, std::nullopt},
        {"a number outside the enumeration", 4, true, std::nullopt},
        {"a negative number", -1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsConfig config = fastAdsConfig();
        // Only the second network's interstitial is starved; the first network still fills, so a
        // wrong fallback would show up as an Admob ad.
        if (!c.orvoFills) config.orvo.interstitial.fill = Fill::never();
        AdsWorld w(config);
        AdsManager& m = w.addManager();
        // Every ad that can load is loaded before the request, so an empty screen means the
        // manager refused and not that an ad was late.
        ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobInterstitialLoaded(); }));
        if (c.orvoFills) {
            ASSERT_TRUE(w.stepUntil([&] { return m.IsOrvoInterstitialLoaded(); }));
        } else {
            // A unit that never fills has no loaded state to wait for. The failure line shows that
            // the request was made and answered, so the case starts from a known "not ready".
            ASSERT_TRUE(w.stepUntilLogged("Error loading Ad Unit: Android_Interstitial Error: NoFill Message: No "
                                          "fill: the network had no ad for Android_Interstitial."));
        }
        m.ShowInterstitialAd(c.member); // as a widget passes it
        auto shown = shownAfter(w);
        // This must stop the test on a mismatch, because the lines below dereference c.shown
        // whenever something is on screen.
        ASSERT_EQ(shown.has_value(), c.shown.has_value());
        if (shown) {
            EXPECT_EQ(shown->network, *c.shown);
            EXPECT_EQ(shown->kind, FullScreenKind::Interstitial);
        }
    }
}

TEST(AdChoice, OfflineNoInterstitialIsShownButALoadedRewardedAdStillIs) {
    AdsWorld w;
    AdsManager& m = w.addManager();
    // All three ads are loaded while still online, since most loads do not start without a
    // connection and the test is about showing, not loading.
    ASSERT_TRUE(w.stepUntil([&] {
        return m.IsAdmobInterstitialLoaded() && m.IsOrvoInterstitialLoaded() && m.IsAdmobRewardedVideoLoaded();
    }));
    w.platform->setInternetOverride(false);
    w.frame();
    // The four requests run in one world without closing anything in between, which works only
    // because none of them may put an ad on screen.
    for (auto member : {InterstitialAdnetwork::AdmobInterstitial, InterstitialAdnetwork::OrvoInterstitial,
                        InterstitialAdnetwork::FacebookInterstitial,
                        InterstitialAdnetwork::OrvoVideoOrAdmobInterstitial}) {
        m.ShowInterstitialAd(member);
        EXPECT_FALSE(shownAfter(w)) << "member " << static_cast<int>(member);
    }
    // The ad is still held after the four refusals, so the empty screens come from the offline
    // rule and not from a lost ad.
    EXPECT_TRUE(m.IsAdmobInterstitialLoaded()) << "asking may be done offline; showing may not";
    m.ShowRewardedVideoAd(RewardedAdnetwork::AdmobRewardedVideo);
    auto shown = shownAfter(w);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FullScreenKind::RewardedVideo);
}

TEST(AdChoice, ShowRewardedVideoAdWithEachMember) {
    struct Case {
        const char* name;
        RewardedAdnetwork member;
        bool orvoFills;
        bool admobRewardedFills;
        bool useRewardedInterstitial;
        std::optional<Shown> shown;
    };
    // The combined member tries Orvo's video, then Admob's video, then the rewarded interstitial.
    // Its four cases take one source away at a time, from the front, until nothing is left to
    // show.
    const auto combined = RewardedAdnetwork::OrvoRewardedVideoOrAdmobRewardedVideoOrRewardedInterstitial;
    const Case cases[] = {
        {"first network's video", RewardedAdnetwork::AdmobRewardedVideo, true, true, true,
         Shown{AdNetworkId::Admob, FullScreenKind::RewardedVideo}},
        {"rewarded interstitial", RewardedAdnetwork::AdmobRewardedInterstitial, true, true, true,
         Shown{AdNetworkId::Admob, FullScreenKind::RewardedInterstitial}},
        {"second network's video", RewardedAdnetwork::OrvoRewardedVideo, true, true, true,
         Shown{AdNetworkId::Orvo, FullScreenKind::RewardedVideo}},
        {"Facebook", RewardedAdnetwork::FacebookRewardedVideo, true, true, true, std::nullopt},
        {"combined: second first", combined, true, true, true, Shown{AdNetworkId::Orvo, FullScreenKind::RewardedVideo}},
        {"combined: then the first's video", combined, false, true, true,
         Shown{AdNetworkId::Admob, FullScreenKind::RewardedVideo}},
        {"combined: then the rewarded interstitial", combined, false, false, true,
         Shown{AdNetworkId::Admob, FullScreenKind::RewardedInterstitial}},
        {"combined: nothing ready", combined, false, false, false, std::nullopt},
        {"outside the enumeration", static_cast<RewardedAdnetwork>(5), true, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsConfig config = fastAdsConfig();
        if (!c.orvoFills) config.orvo.rewarded.fill = Fill::never();
        if (!c.admobRewardedFills) config.admob.rewarded.fill = Fill::never();
        AdsWorld w(config);
        // The flag is set through the configure callback because the manager must have its fields
        // before it is created.
        AdsManager& m = w.addManager([&](AdsManager& m) { m.useRewardedInterstitialAd = c.useRewardedInterstitial; });
        // Each source has to be settled, either loaded or logged as failed. In the third combined
        // case, for example, this waits for two failure lines and a held rewarded interstitial;
        // without that, a fallback could be taken merely because an earlier source was slow.
        const auto ready = [&] {
            const bool orvo = c.orvoFills ? m.IsOrvoRewardedVideoLoaded()
                                          : w.log.contains("Error loading Ad Unit: Android_Rewarded");
            // Only the opening words of the failure line are searched for, so the network's
            // message does not matter here.
            const bool admob = c.admobRewardedFills ? m.IsAdmobRewardedVideoLoaded()
                                                    : w.log.contains("HandleRewardedAdFailedToLoad");
            return orvo && admob && (m.rewardedInterstitialHeld() || !c.useRewardedInterstitial);
        };
        ASSERT_TRUE(w.stepUntil(ready));
        m.ShowRewardedVideoAd(c.member);
        auto shown = shownAfter(w);
        ASSERT_EQ(shown.has_value(), c.shown.has_value());
        if (shown) {
            EXPECT_EQ(shown->network, c.shown->network);
            EXPECT_EQ(shown->kind, c.shown->kind);
        }
    }
}

TEST(AdChoice, OnlyFixedCoinsPaysAndTheKindIsKeptAfterAReward) {
    struct Case {
        RewardAdType type;
        // The balance after one rewarded ad, starting from 250 coins.
        int coinsAfter;
    };
    const Case cases[] = {
        {RewardAdType::FixedCoins, 350},
        {RewardAdType::DoubleCoins, 250},
        {RewardAdType::SkipLevel, 250},
        {RewardAdType::UnlockGun, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        AdsWorld w;
        w.prefs->setInt("COINS", 250);
        AdsManager& m = w.addManager([&](AdsManager& m) { m.useRewardedInterstitialAd = true; });
        m.currentRewardAdType = c.type;
        // Each rewarded source applies the same rule.
        ASSERT_TRUE(w.stepUntil([&] {
            return m.IsAdmobRewardedVideoLoaded() && m.IsOrvoRewardedVideoLoaded() && m.rewardedInterstitialHeld();
        }));
        struct Source {
            RewardedAdnetwork member;
            // Each source shows its close in a different way: two by a log line, Orvo's video by
            // no longer being loaded.
            std::function<bool()> closed; // the network has answered the close
        };
        const Source sources[] = {
            {RewardedAdnetwork::AdmobRewardedVideo,
             [&] { return w.log.contains("HandleRewardedAdClosed event received"); }},
            {RewardedAdnetwork::OrvoRewardedVideo, [&] { return !m.IsOrvoRewardedVideoLoaded(); }},
            {RewardedAdnetwork::AdmobRewardedInterstitial,
             [&] { return w.log.contains("Rewarded interstitial ad has dismissed presentation."); }},
        };
        int expected = 250;
        for (const Source& source : sources) {
            SCOPED_TRACE(static_cast<int>(source.member));
            m.ShowRewardedVideoAd(source.member);
            // The countdown has to finish before the close, because an ad closed earlier counts as
            // skipped and earns nothing.
            ASSERT_TRUE(w.stepUntil([&] { return w.countdownDone(); }));
            ASSERT_TRUE(w.adScreen().pressClose());
            ASSERT_TRUE(w.stepUntil(source.closed));
            // The gain per ad is added up over the three sources. FixedCoins goes 350, 450, 550,
            // while the other kinds add 0 each time and stay at 250.
            expected += c.coinsAfter - 250;
            EXPECT_EQ(w.prefs->getInt("COINS"), expected);
            EXPECT_EQ(m.currentRewardAdType, c.type) << "not reset after a reward";
        }
        // These counts hold for all four kinds, so the reward callbacks do run for the kinds that
        // pay nothing; only the coins differ.
        EXPECT_EQ(w.log.count("HandleRewardedAdRewarded event received. Give Reward To User"), 1u);
        EXPECT_EQ(w.log.count("UserEarnedRewardCallback(Rewarded Interstitial) event received. Give Reward To User"), 1u);
        EXPECT_EQ(w.log.count("Orvo Ads Rewarded Ad Completed"), 1u) << "logged whatever the kind pays";
    }
}

} // namespace
