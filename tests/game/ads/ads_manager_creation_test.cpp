// The ad manager's creation and start-up: the "RemoveAds" setting, first
// manager wins, the scene file's manager, test mode ids and a world without
// an ad platform.
#include <climits>
#include <optional>

#include "ads_fixture.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "kit/adnet/admob/banner_view.h"
#include "kit/adnet/admob/types.h"

namespace {

using game::AdsManager;
using game::testing::AdsWorld;
using kit::adnet::AdsConfig;
namespace admob = kit::adnet::admob;

TEST(AdsManagerCreation, RemoveAdsIsCreatedAsZeroAndReadOnceAtCreation) {
    struct Case {
        const char* name;
        std::optional<int> stored; // nullopt: key absent
        bool flagBefore;           // isAdsRemoved left by an earlier manager of this process
        bool flagAfter;
        int storedAfter;
    };
    // Of the stored values only 0 and 1 decide the flag: 0 clears it and 1 sets it. Any other
    // number leaves the flag as it was, so 2 gives false after false and true after true. An
    // absent key is written as 0, while a stored value is never rewritten.
    const Case cases[] = {
        {"absent", std::nullopt, false, false, 0},
        {"zero", 0, true, false, 0},
        {"one", 1, false, true, 1},
        {"two in a fresh process", 2, false, false, 2},
        {"two keeps an earlier true", 2, true, true, 2},
        {"negative", -1, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld w;
        if (c.stored) w.prefs->setInt("RemoveAds", *c.stored);
        // Set after the world is made, because the AdsWorld constructor resets the ads state, and
        // before the manager is created, because that is when the setting is read.
        game::state::AdsManager::isAdsRemoved = c.flagBefore;
        w.addManager();
        EXPECT_EQ(AdsManager::isAdsRemoved, c.flagAfter);
        EXPECT_TRUE(w.prefs->hasKey("RemoveAds"));
        EXPECT_EQ(w.prefs->getInt("RemoveAds"), c.storedAfter);
        // Only read at creation: a later change waits for the next start of the game.
        w.prefs->setInt("RemoveAds", c.flagAfter ? 0 : 1);
        // The stored value is now the opposite of the flag, so a manager that read it again during
        // these few frames would flip the flag and fail the next check.
        w.runFor(0.1);
        EXPECT_EQ(AdsManager::isAdsRemoved, c.flagAfter);
    }
}

TEST(AdsManagerCreation, RemoveAdsOneOffersNoBannerOrInterstitialButStillPaysRewardedAds) {
    AdsWorld w;
    // Stored before addManager, since a value written after creation has no effect on this
    // manager.
    w.prefs->setInt("RemoveAds", 1);
    w.prefs->setInt("COINS", 250);
    AdsManager& m = w.addManager([](AdsManager& m) { m.useMediumRectBanner = true; });
    // Both rewarded videos must load, which also shows that the setting does not stop the networks
    // themselves from starting.
    ASSERT_TRUE(w.stepUntil([&] { return m.IsAdmobRewardedVideoLoaded() && m.IsOrvoRewardedVideoLoaded(); }));
    w.runFor(4); // several rounds of every repeating loader

    EXPECT_EQ(w.log.count("Initializing Admob Banner Ad..."), 0u) << "the banner returns before its first line";
    EXPECT_EQ(w.log.count("Initializing Admob MediumRect Banner Ad..."), 0u);
    EXPECT_EQ(m.bannerView(), nullptr);
    EXPECT_EQ(m.mediumRectBannerView(), nullptr);
    EXPECT_TRUE(w.adScreen().banners().empty());
    EXPECT_FALSE(m.IsAdmobInterstitialLoaded());
    EXPECT_FALSE(m.IsOrvoInterstitialLoaded());
    // An interstitial that is not loaded could simply have failed. The missing request line shows
    // that none was asked for, while the rewarded line below shows that the same network is in
    // use.
    EXPECT_EQ(w.log.count("Loading Orvo Ad: Android_Interstitial"), 0u);
    EXPECT_GE(w.log.count("Loading Orvo Ad: Android_Rewarded"), 1u);

    // Asking outright must not get round the setting either, and the calls have to cope with a
    // banner and interstitials that were never made.
    m.ShowBanner();
    m.ShowInterstitialAd(game::InterstitialAdnetwork::OrvoVideoOrAdmobInterstitial);
    w.frame();
    EXPECT_FALSE(w.fullScreenUp());

    // The store's add-more-coins button.
    m.currentRewardAdType = game::RewardAdType::FixedCoins;
    ASSERT_TRUE(m.IsAdmobRewardedVideoLoaded());
    m.ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedVideo);
    ASSERT_TRUE(w.stepUntil([&] { return w.countdownDone(); }));
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdRewarded event received. Give Reward To User"));
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
}

TEST(AdsManagerCreation, TheFirstManagerWinsAndADuplicateRemovesItsObject) {
    AdsWorld w;
    AdsManager& first = w.addManager();
    EXPECT_EQ(w.instance(), &first);
    EXPECT_TRUE(first.gameObject().scene().isPersistent()) << "the live manager survives scene loads";
    ASSERT_TRUE(w.stepUntil([&] { return first.bannerLoaded(); }));

    // createManager returns its reference after activating the object, and that reference is empty
    // because the duplicate removed itself during the activation.
    EXPECT_EQ(w.createManager({}, "Second AdsManager"), nullptr) << "the duplicate goes at its creation";
    // Leaves time for a duplicate that was only half removed to start its loaders, which would add
    // a second initializing line.
    w.runFor(3);
    EXPECT_EQ(w.world.find("Second AdsManager"), nullptr);
    EXPECT_EQ(w.instance(), &first);
    EXPECT_EQ(w.log.count("Initializing Admob Banner Ad..."), 1u) << "the duplicate never started";
    // The duplicate's removal must not cancel the repeating calls of the manager that stays.
    EXPECT_TRUE(first.IsInvoking("LoadBannerAd"));
    EXPECT_TRUE(first.IsInvoking("LoadOrvoRewardedVideoAd"));
    EXPECT_TRUE(first.bannerLoaded());
    EXPECT_EQ(w.adScreen().banners().size(), 1u);
}

TEST(AdsManagerCreation, TheSplashSceneHoldsAManagerThatOutlivesSceneLoads) {
    AdsWorld w;
    engine::SceneManager& scenes = *w.services.scenes;
    ASSERT_TRUE(scenes.loadScene("Splash"));
    // This manager comes from the scene's own content and not from addManager, so its ids and
    // timing are the ones stored in the scene.
    AdsManager* m = w.instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->OrvoAdId.empty());
    EXPECT_GE(m->timeToLoadAds, 1);

    ASSERT_TRUE(scenes.loadScene("Store"));
    w.frame();
    // The same address after the change of scene means the manager was carried over, not rebuilt.
    EXPECT_EQ(w.instance(), m);

    // The store's add-more-coins journey: the splash's manager pays into the store's label.
    game::StoreManager* store = game::StoreManager::Instance.get();
    // AdsWorld clears this pointer at the start, so a value here comes from the Store scene just
    // loaded.
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->totalCoinsText);
    w.prefs->setInt("COINS", 250);
    ASSERT_TRUE(w.stepUntil([&] { return m->IsAdmobRewardedVideoLoaded(); }));
    m->currentRewardAdType = game::RewardAdType::FixedCoins;
    m->ShowRewardedVideoAd(game::RewardedAdnetwork::AdmobRewardedVideo);
    ASSERT_TRUE(w.stepUntilLogged("HandleRewardedAdRewarded event received. Give Reward To User"));
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
    // The label has to follow the saved balance at once, though the manager that pays was created
    // in another scene.
    EXPECT_EQ(store->totalCoinsText->text, "350");
    ASSERT_TRUE(w.adScreen().pressClose());
    // The splash opened again brings a second manager, which removes itself.
    ASSERT_TRUE(scenes.loadScene("Splash"));
    w.runFor(0.5);
    EXPECT_EQ(w.instance(), m);
    // The Splash scene contains a manager of its own, so a count of 1 shows that the newcomer is
    // gone and not merely inactive.
    EXPECT_EQ(w.world.findObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(m->bannerLoaded()) << "the first manager keeps its ads";
}

TEST(AdsManagerCreation, TestModeWritesThePublishedTestIdsWhichAlwaysFill) {
    AdsConfig config = game::testing::fastAdsConfig();
    // All four kinds are set never to fill, so a load can succeed here only through the test ids.
    config.admob.banner.fill = kit::adnet::Fill::never();
    config.admob.interstitial.fill = kit::adnet::Fill::never();
    config.admob.rewarded.fill = kit::adnet::Fill::never();
    config.admob.rewardedInterstitial.fill = kit::adnet::Fill::never();
    AdsWorld w(config);
    AdsManager& m = w.addManager([](AdsManager& m) {
        m.testMode = true;
        m.useMediumRectBanner = true;
        m.useRewardedInterstitialAd = true;
    });
    w.frame();
    // One id serves all four banner fields, the medium rectangle included, and it replaces the ids
    // that giveIds had put there.
    const std::string banner(admob::kTestBannerAdUnitId);
    EXPECT_EQ(m.admobAdaptiveBannerId, banner);
    EXPECT_EQ(m.admobNormalBannerId, banner);
    EXPECT_EQ(m.admobSmartBannerId, banner);
    EXPECT_EQ(m.admobMediumRectBannerId, banner);
    EXPECT_EQ(m.admobInterstitialId, std::string(admob::kTestInterstitialAdUnitId));
    EXPECT_EQ(m.admobRewardedVideoId, std::string(admob::kTestRewardedAdUnitId));
    EXPECT_EQ(m.admobRewardedInterstitialId, std::string(admob::kTestRewardedInterstitialAdUnitId));
    EXPECT_EQ(m.OrvoAdId, "test-game") << "test mode is the first network's only";

    ASSERT_TRUE(w.stepUntil([&] {
        return m.bannerLoaded() && m.mediumRectBannerLoaded() && m.IsAdmobInterstitialLoaded() &&
               m.IsAdmobRewardedVideoLoaded() && m.rewardedInterstitialHeld();
    })) << "the network's test ids fill even when its configuration never does";
    // The view carries the test id, so the ids must be replaced before the banner is made from
    // them.
    EXPECT_EQ(m.bannerView()->adUnitId(), banner);
    EXPECT_EQ(m.mediumRectBannerView()->adUnitId(), banner);
}

TEST(AdsManagerCreation, AWorldWithoutAnAdPlatformSaysSoOnceAndRunsOn) {
    // AdsWorld always supplies an ad configuration, so this world is built by hand and the shared
    // ads state has to be reset here as well.
    game::state::resetAdsState();
    engine::LogCapture log;
    engine::World world;
    game::WorldSetup setup; // no ad networks
    setup.engine.input = setup.engine.ui = setup.engine.audio = setup.engine.scenes = false;
    game::setUpWorld(world, std::move(setup));
    AdsManager* m = world.createObject("AdsManager").addComponent<AdsManager>();
    // 200 frames are a little over three seconds of game time, enough to show that the message is
    // not repeated with every frame.
    for (int i = 0; i < 200; ++i) world.step(1.0f / 60.0f);
    EXPECT_EQ(log.count("AdsManager: this world has no ad platform (kit::adnet::AdPlatform); no ads will load"), 1u);
    EXPECT_EQ(game::state::AdsManager::Instance.get(), m);
    // Without a platform the show calls must simply return; nothing is expected of them except
    // that the queries below can still be answered.
    m->ShowInterstitialAd(game::InterstitialAdnetwork::OrvoInterstitial);
    m->ShowRewardedVideoAd(game::RewardedAdnetwork::OrvoRewardedVideoOrAdmobRewardedVideoOrRewardedInterstitial);
    EXPECT_FALSE(m->IsOrvoRewardedVideoLoaded());
    EXPECT_FALSE(m->IsAdmobRewardedVideoLoaded());
}

} // namespace
