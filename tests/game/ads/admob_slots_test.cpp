// The first network's slots as the ad manager runs them: the banner and its
// position, the connectivity check, the medium rectangle, empty ids, failed
// loads, the rewarded video and the rewarded interstitial.
#include <functional>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "kit/adnet/admob/banner_view.h"

namespace {

using game::AdsManager;
using game::BannerType;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
using game::testing::fastAdsConfig;
using kit::adnet::BannerAnchor;
using kit::adnet::Fill;

TEST(AdmobBanner, APositionRequestBeforeTheBannerExistsIsIgnored) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) { m.selectedBannerPosition = BannerAnchor::Bottom; });
    // No frame has run since the manager was created, so there is no banner yet. Top differs from
    // the configured Bottom, so a request that was stored or applied later would be seen in the
    // checks below.
    m.ChangeBannerPosition(BannerAnchor::Top);
    EXPECT_EQ(m.selectedBannerPosition, BannerAnchor::Bottom) << "not remembered either";

    ASSERT_TRUE(w.stepUntil([&] { return m.bannerLoaded(); }));
    auto shown = w.adScreen().banners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].anchor, BannerAnchor::Bottom) << "made at the editor's position";

    // Once it exists the request is stored and the banner moves.
    m.ChangeBannerPosition(BannerAnchor::TopRight);
    EXPECT_EQ(m.selectedBannerPosition, BannerAnchor::TopRight);
    // The new anchor is read straight after the call with no frame in between, so the move has to
    // take effect at once.
    EXPECT_EQ(w.adScreen().banners().at(0).anchor, BannerAnchor::TopRight);
    // A widget's number outside the anchors is refused with one line.
    m.ChangeBannerPosition(9);
    EXPECT_EQ(w.log.count("AdsManager.ChangeBannerPosition: 9 is not a banner anchor (0 to 6); ignored"), 1u);
    EXPECT_EQ(m.selectedBannerPosition, BannerAnchor::TopRight);
    // Zero is the lowest number accepted and stands for Top. It has to pass the same range check
    // that refused 9, and the banner leaves TopRight because of it.
    m.ChangeBannerPosition(0);
    EXPECT_EQ(w.adScreen().banners().at(0).anchor, BannerAnchor::Top);
}

TEST(AdmobBanner, EachBannerTypeMakesItsSizeFromItsOwnId) {
    struct Case {
        BannerType type;
        const char* id;
        kit::adnet::AdSize::Kind kind;
    };
    const Case cases[] = {
        {BannerType::AdaptiveBanner, "test-adaptive-banner", kit::adnet::AdSize::Kind::AnchoredAdaptive},
        {BannerType::SmartBanner, "test-smart-banner", kit::adnet::AdSize::Kind::Smart},
        {BannerType::NormalBanner, "test-normal-banner", kit::adnet::AdSize::Kind::Fixed},
    };
    // Every type gets its own world, since the type is a field that is set before the manager is
    // created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AdsWorld w;
        AdsManager& m = w.addManager([&](AdsManager& m) { m.selectedBannerType = c.type; });
        ASSERT_TRUE(w.stepUntil([&] { return m.bannerLoaded(); }));
        // giveIds sets a different id for each type, so a banner made from another type's id fails
        // here.
        EXPECT_EQ(m.bannerView()->adUnitId(), c.id);
        EXPECT_EQ(m.bannerView()->size().kind(), c.kind);
        if (c.type == BannerType::AdaptiveBanner) {
            EXPECT_EQ(m.bannerView()->size().width(), -1) << "requested at full width";
        }
        // Pixels are compared only for the normal banner, whose kind is a fixed size.
        if (c.type == BannerType::NormalBanner) {
            EXPECT_EQ(w.adScreen().banners().at(0).size, (kit::adnet::PixelSize{320, 50}));
        }
    }
}

TEST(AdmobBanner, OfflineDestroysALoadedBannerAndTheSameViewLoadsAgainOnline) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) { m.useMediumRectBanner = true; });
    ASSERT_TRUE(w.stepUntil([&] { return m.bannerLoaded() && m.mediumRectBannerLoaded(); }));
    // The two view addresses are remembered so that the end of the test can tell a reload of the
    // same object from a new object.
    const auto* view = m.bannerView();
    const auto* rect = m.mediumRectBannerView();
    // The count is taken before going offline, so later checks do not depend on how many attempts
    // the first load took.
    const size_t loadsBefore = w.log.count("Loading Admob Banner Ad...");
    // One entry although two views are loaded: the medium rectangle stays hidden until it is asked
    // for.
    ASSERT_EQ(w.adScreen().banners().size(), 1u);

    w.platform->setInternetOverride(false);
    w.frame(); // one offline frame
    EXPECT_FALSE(AdsManager::isNetConnected);
    EXPECT_FALSE(m.bannerLoaded());
    EXPECT_FALSE(m.mediumRectBannerLoaded());
    EXPECT_TRUE(w.adScreen().banners().empty()) << "the banner was destroyed";
    EXPECT_EQ(m.bannerView(), view) << "the view itself stays";

    w.runFor(4); // offline: no loader starts
    // An unchanged count shows that no banner load was even begun while offline, which is stronger
    // than the banner merely not being loaded.
    EXPECT_EQ(w.log.count("Loading Admob Banner Ad..."), loadsBefore);

    w.platform->setInternetOverride(true);
    ASSERT_TRUE(w.stepUntil([&] { return m.bannerLoaded() && m.mediumRectBannerLoaded(); }));
    EXPECT_TRUE(AdsManager::isNetConnected);
    // Coming back online costs exactly one more load, so the repeating loader must leave a loaded
    // banner alone.
    EXPECT_EQ(w.log.count("Loading Admob Banner Ad..."), loadsBefore + 1);
    EXPECT_EQ(m.bannerView(), view);
    EXPECT_EQ(m.mediumRectBannerView(), rect);
    EXPECT_EQ(w.adScreen().banners().size(), 1u);
}

TEST(AdmobBanner, OfflineAtStartLoadsNothingButTheRewardedInterstitial) {
    AdsConfig config = fastAdsConfig();
    // The connection is missing from the very first frame, so no loader gets an online moment in
    // which to start.
    config.internet = false;
    AdsWorld w(config);
    AdsManager& m = w.addManager([](AdsManager& m) {
        m.useMediumRectBanner = true;
        m.useRewardedInterstitialAd = true;
    });
    // Initialization has to complete without internet, otherwise the zero counts further down
    // would only show that the loaders had never been reached.
    ASSERT_TRUE(w.stepUntil([&] { return m.adsInitialized(); }));
    ASSERT_TRUE(w.stepUntilLogged("Rewarded Interstitial Failed To Load. Error Message: "
                                  "Network error: the device has no internet route."))
        << "requested regardless of the connection";
    // The loaders get four seconds of game time to do something wrong before the absences are
    // checked.
    w.runFor(4);
    EXPECT_FALSE(AdsManager::isNetConnected);
    EXPECT_EQ(w.log.count("Loading Admob Banner Ad..."), 0u);
    EXPECT_EQ(w.log.count("Loading Medium Rect Banner."), 0u);
    EXPECT_EQ(m.rewardedVideo(), nullptr) << "no rewarded object is made offline";
    EXPECT_FALSE(m.IsAdmobInterstitialLoaded());
    // An interstitial requested offline would fail with this very message, so its absence
    // separates "never requested" from "requested and failed".
    EXPECT_EQ(w.log.count("HandleOnInterstitialAdFailedToLoad event received with message: "
                          "Network error: the device has no internet route."),
              0u)
        << "no interstitial load was attempted";
    // The second network is held back by the same connection check.
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Rewarded"), 0u);
}

TEST(AdmobBanner, TheMediumRectangleLoadsHiddenAndShowsOnlyWhenAsked) {
    AdsWorld w;
    AdsManager& m = w.addManager([](AdsManager& m) { m.useMediumRectBanner = true; });
    ASSERT_TRUE(w.stepUntil([&] { return m.bannerLoaded() && m.mediumRectBannerLoaded(); }));
    w.frame();
    // Counts the rectangles on screen by their size of 300 by 250, which leaves out the ordinary
    // banner that is also loaded.
    auto rectangles = [&] {
        int n = 0;
        for (const auto& b : w.adScreen().banners())
            if (b.size == kit::adnet::PixelSize{300, 250}) {
                // This anchor check is valid only until the position changes. After the move to
                // Center the test counts all banners instead of calling this again, and the last
                // call comes when the rectangle is hidden and the branch is not entered.
                EXPECT_EQ(b.anchor, BannerAnchor::BottomLeft);
                ++n;
            }
        return n;
    };
    EXPECT_EQ(rectangles(), 0);
    EXPECT_TRUE(w.log.contains("Initializing Admob MediumRect Banner Ad..."));
    m.ShowMediumRectBanner();
    EXPECT_EQ(rectangles(), 1);
    m.ChangeMediumRectBannerPosition(BannerAnchor::Center);
    // The ordinary banner and the rectangle are both on screen, so moving the rectangle neither
    // hides it nor makes a second one.
    EXPECT_EQ(w.adScreen().banners().size(), 2u);
    m.HideMediumRectBanner();
    EXPECT_EQ(rectangles(), 0);
    m.DestroyMediumRectBanner();
    EXPECT_FALSE(m.mediumRectBannerLoaded());
}

TEST(AdmobSlots, AnEmptyIdDisablesItsSlotWithOneLine) {
    struct Case {
        const char* name;
        // Runs after giveIds has filled in every id, so each case blanks one slot and leaves the
        // others usable.
        std::function<void(AdsManager&)> configure;
        std::vector<std::string> lines; // in this order
        std::string absent;             // a line that must never appear
        // For the interstitial and the two rewarded slots this also requires that the repeating
        // loader is not scheduled, so the slot is switched off and not just failing again and
        // again.
        std::function<bool(const AdsManager&)> slotUnused;
    };
    const Case cases[] = {
        {"adaptive banner",
         [](AdsManager& m) { m.admobAdaptiveBannerId = ""; },
         {"Initializing Admob Banner Ad...", "Admob Adaptive Banner ID Cannot Be Empty..."},
         "Loading Admob Banner Ad...",
         [](const AdsManager& m) { return !m.bannerView(); }},
        {"smart banner",
         [](AdsManager& m) {
             // The type is switched together with the id so that the message has to name the smart
             // banner. The adaptive case leaves the type alone and relies on adaptive being the
             // default.
             m.selectedBannerType = BannerType::SmartBanner;
             m.admobSmartBannerId = "";
         },
         {"Initializing Admob Banner Ad...", "Admob Smart Banner ID Cannot Be Empty..."},
         "Loading Admob Banner Ad...",
         [](const AdsManager& m) { return !m.bannerView(); }},
        {"normal banner",
         [](AdsManager& m) {
             m.selectedBannerType = BannerType::NormalBanner;
             m.admobNormalBannerId = "";
         },
         {"Initializing Admob Banner Ad...", "Admob Normal Banner ID Cannot Be Empty..."},
         "Loading Admob Banner Ad...",
         [](const AdsManager& m) { return !m.bannerView(); }},
        {"medium rectangle",
         [](AdsManager& m) {
             // This slot is off by default in the other cases, so it has to be turned on before
             // its empty id can be reported.
             m.useMediumRectBanner = true;
             m.admobMediumRectBannerId = "";
         },
         {"Admob MediumRect Banner ID Cannot Be Empty..."},
         "Initializing Admob MediumRect Banner Ad...",
         [](const AdsManager& m) { return !m.mediumRectBannerView(); }},
        {"interstitial",
         [](AdsManager& m) { m.admobInterstitialId = ""; },
         {"Admob Interstitial ID Cannot Be Empty..."},
         "HandleOnInterstitialAdLoaded event received... Interstitial Ad Loaded...",
         [](const AdsManager& m) { return !m.IsAdmobInterstitialLoaded() && !m.IsInvoking("LoadAndRequestInterstitial"); }},
        {"rewarded video",
         [](AdsManager& m) { m.admobRewardedVideoId = ""; },
         {"Admob Rewarded Video ID Cannot Be Empty..."},
         "HandleRewardedAdLoaded event received",
         [](const AdsManager& m) { return !m.rewardedVideo() && !m.IsInvoking("LoadAndRequestAdmobRewardedVideoAd"); }},
        {"rewarded interstitial",
         [](AdsManager& m) {
             // As with the rectangle, the slot must be in use, or the missing id would go
             // unreported.
             m.useRewardedInterstitialAd = true;
             m.admobRewardedInterstitialId = "";
         },
         {"Admob Rewarded Interstitial ID Cannot Be Empty..."},
         "Rewarded Interstitial Loaded.",
         [](const AdsManager& m) { return !m.rewardedInterstitialHeld() && !m.IsInvoking("LoadAdmobRewardedInterstitialAd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        AdsManager& m = w.addManager(c.configure);
        ASSERT_TRUE(w.stepUntil([&] { return m.adsInitialized(); }));
        w.runFor(8); // the first call of every loader and two repeats
        const auto lines = w.log.lines();
        // The position is kept from one expected line to the next, so the search only moves
        // forward. For a banner case the empty-id line must therefore come after the initializing
        // line; the other way round, the search would run off the end.
        size_t at = 0;
        for (const std::string& expected : c.lines) {
            while (at < lines.size() && lines[at] != expected) ++at;
            EXPECT_LT(at, lines.size()) << "missing, or out of order: " << expected;
        }
        // The last expected line is the complaint about the id. Eight seconds would give a
        // repeating loader time to log it again.
        EXPECT_EQ(w.log.count(c.lines.back()), 1u) << "logged once for the process";
        EXPECT_EQ(w.log.count(c.absent), 0u);
        EXPECT_TRUE(c.slotUnused(m));
        // The three banner cases are recognised by their first expected line, and only they may
        // end without a loaded banner. In every other case the banner must have loaded in spite of
        // the empty id.
        EXPECT_TRUE(m.bannerLoaded() || c.lines.front() == "Initializing Admob Banner Ad...")
            << "the other slots carry on";
    }
}

TEST(AdmobSlots, FailedLoadsAreLoggedAsWrittenAndRetriedByTheNextRepeatingCall) {
    AdsConfig config = fastAdsConfig();
    // Four settings starve five slots, because the medium rectangle is served under the banner
    // setting and fails along with it.
    for (auto* k : {&config.admob.banner, &config.admob.interstitial, &config.admob.rewarded,
                    &config.admob.rewardedInterstitial})
        k->fill = Fill::never();
    AdsWorld w(config);
    AdsManager& m = w.addManager([](AdsManager& m) {
        m.useMediumRectBanner = true;
        m.useRewardedInterstitialAd = true;
    });
    const std::string noFill = "No fill: the network had no ad to show.";
    const std::vector<std::string> lines = {
        "HandleOnBannerAdFailedToLoad event received with message: " + noFill,
        "HandleOnMediumRectBannerAdFailedToLoad event received with message: " + noFill,
        "HandleOnInterstitialAdFailedToLoad event received with message: " + noFill,
        "HandleRewardedAdFailedToLoad event received with message: " + noFill,
        "Rewarded Interstitial Failed To Load. Error Message: " + noFill,
    };
    // The wait ends when each of the five lines has been logged at least twice. A slot that gave
    // up after its first failure would hold its count at 1 and let the wait time out.
    ASSERT_TRUE(w.stepUntil([&] {
        for (const auto& l : lines)
            if (w.log.count(l) < 2) return false;
        return true;
    })) << "every slot fails, and tries again after timeToLoadAds";
    EXPECT_FALSE(m.bannerLoaded());
    EXPECT_FALSE(m.IsAdmobInterstitialLoaded());
    EXPECT_FALSE(m.IsAdmobRewardedVideoLoaded());
    EXPECT_FALSE(m.rewardedInterstitialHeld());
    // A lower bound, since the banner may have tried more often while the slowest slot was
    // reaching its second failure.
    EXPECT_GE(w.log.count("Loading Admob Banner Ad..."), 2u);
}

TEST(AdmobRewardedVideo, PaysOnceAndANewOneLoadsAfterClosing) {
    AdsWorld w;
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager();
    ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobRewardedVideoLoaded(); }));
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdLoaded event received"));

    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedVideo);
    ASSERT_TRUE(w.fullScreenUp());
    EXPECT_TRUE(w.adScreen().blocksInput());
    // The reward arrives while the ad is still up; the close button is pressed only further down.
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdRewarded event received. Give Reward To User"));
    // The reward kind was left at its default, which pays the fixed amount: 250 + 100 = 350.
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
    EXPECT_FALSE(m.IsAdmobRewardedVideoLoaded()) << "used up by the show";
    w.runFor(4); // the loader is held off while the ad is on screen
    // The object has to outlive its loaded state while it is on screen. If the loader replaced or
    // dropped it now, the close would no longer reach the manager through the ad being shown.
    EXPECT_NE(m.rewardedVideo(), nullptr);

    ASSERT_TRUE(w.adScreen().pressClose());
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdClosed event received"));
    EXPECT_EQ(m.rewardedVideo(), nullptr) << "the closed ad is dropped";
    // The first load accounts for one line, so a count of 2 means exactly one further ad has
    // arrived.
    ASSERT_TRUE(w.stepUntil([&] { return w.log.count("HandleRewardedAdLoaded event received") == 2; }))
        << "a new object loads";
    EXPECT_TRUE(m.IsAdmobRewardedVideoLoaded());
    // Checked after the replacement has loaded, so neither the close nor the new load may pay a
    // second time.
    EXPECT_EQ(w.log.count("HandleRewardedAdRewarded event received. Give Reward To User"), 1u);
    EXPECT_EQ(w.prefs->getInt("COINS"), 350) << "paid once";
}

TEST(AdmobRewardedVideo, ClosedBeforeTheCountdownEndsIsASkipAndPaysNothing) {
    AdsWorld w;
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager();
    ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobRewardedVideoLoaded(); }));
    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedVideo);
    // With the fast configuration the close button appears after 0.25 s of a 1 s countdown, which
    // leaves a gap of 0.75 s in which the ad can be skipped.
    ASSERT_TRUE(w.stepUntil([&] { return w.closeShown(); }));
    // Makes sure the close really falls in that gap; with the countdown complete the ad would have
    // earned its reward.
    ASSERT_FALSE(w.countdownDone());
    ASSERT_TRUE(w.adScreen().pressClose());
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdClosed event received"));
    // Gives a late reward callback half a second to arrive before the balance is checked.
    w.runFor(0.5);
    EXPECT_EQ(w.log.count("HandleRewardedAdRewarded event received. Give Reward To User"), 0u);
    EXPECT_EQ(w.prefs->getInt("COINS"), 250);
}

TEST(AdmobRewardedInterstitial, PresentsPaysAndIsNotLoadedAgainAfterPresenting) {
    AdsWorld w;
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager([](AdsManager& m) { m.useRewardedInterstitialAd = true; });
    ASSERT_TRUE(w.stepUntil([&] { return m.rewardedInterstitialHeld(); }));
    EXPECT_EQ(w.log.count("Rewarded Interstitial Loaded."), 1u);

    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedInterstitial);
    ASSERT_TRUE(w.stepUntilLogged("Rewarded interstitial ad has presented."));
    EXPECT_FALSE(m.rewardedInterstitialHeld()) << "the reference is dropped once presented";
    ASSERT_TRUE(w.stepUntilLogged("UserEarnedRewardCallback(Rewarded Interstitial) event received. Give Reward To User"));
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
    ASSERT_TRUE(w.adScreen().pressClose());
    ASSERT_TRUE(w.stepUntilLogged("Rewarded interstitial ad has dismissed presentation."));

    // Its loaded flag stays set, so no further rewarded interstitial is requested.
    w.runFor(7);
    EXPECT_EQ(w.log.count("Rewarded Interstitial Loaded."), 1u);
    // The repeating call is still scheduled, so it is the loaded flag that stops a second request
    // and not a cancelled loader.
    EXPECT_TRUE(m.IsInvoking("LoadAdmobRewardedInterstitialAd"));
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
}

TEST(AdmobRewardedInterstitial, AFailedPresentIsOnlyLoggedAndTheAdIsOfferedAgain) {
    AdsConfig config = fastAdsConfig();
    // Only the presenting fails. The ad still loads, which is why the test can first wait for it
    // to be held.
    config.admob.rewardedInterstitial.failShow = true;
    AdsWorld w(config);
    AdsManager& m = w.addManager([](AdsManager& m) { m.useRewardedInterstitialAd = true; });
    ASSERT_TRUE(w.stepUntil([&] { return m.rewardedInterstitialHeld(); }));
    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedInterstitial);
    ASSERT_TRUE(w.stepUntilLogged("Rewarded interstitial ad has failed to present."));
    // The reference is dropped on a successful present only, so after a failure the same ad
    // remains available.
    EXPECT_TRUE(m.rewardedInterstitialHeld());
    // Nothing waits for a new load here; the second request goes to the ad still held, and a
    // second failure line proves that it was tried again.
    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedInterstitial);
    ASSERT_TRUE(w.stepUntil([&] { return w.log.count("Rewarded interstitial ad has failed to present.") == 2; }));
}

} // namespace
