// The ad manager's first network: start-up, the five slots (banner, medium
// rectangle, interstitial, rewarded video, rewarded interstitial), their
// repeating loaders and their event handlers. Handlers run on the main
// thread: each event is subscribed through ads::relayTo.
#include "game/ads/ads_manager.h"

#include "engine/log/log.h"
#include "game/ads/main_thread_relay.h"
#include "kit/adnet/ad_platform.h"
#include "kit/adnet/admob/banner_view.h"
#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/adnet/admob/network.h"
#include "kit/adnet/admob/rewarded_ad.h"
#include "kit/adnet/admob/rewarded_interstitial_ad.h"

namespace game {

namespace admob = kit::adnet::admob;
using kit::adnet::AdSize;
using kit::adnet::BannerAnchor;

// ---- start-up ------------------------------------------------------------------------

void AdsManager::markAdsInitialized() { isAdsInitialized = true; }

// Suspends until the posted markAdsInitialized has set the flag, so none of the slots below is set
// up before the network reports completion. If that report never comes, the wait does not end and
// no slot starts.
engine::Task AdsManager::InitializeAdmobAds() {
    // The status the network reports is not read: completion is all that counts.
    admobNetwork()->initialize([queue = mainQueue_, self = engine::Ref<AdsManager>(this)](
                                   const admob::InitializationStatus&) {
        // The flag belongs to the main loop that polls it below, so the callback posts the change
        // instead of writing it here.
        ads::postCall(*queue, self, &AdsManager::markAdsInitialized);
    });
    co_await engine::WaitUntil{[this] { return isAdsInitialized; }};

    InitialzeAdmobBannerAd();
    InitializeAdmobInterstitialAd();
    InitializeAdmobRewardedVideoAd();
    if (useMediumRectBanner) InitialzeAdmobMediumRectBannerAd();
    // This slot has no initializer: its loader checks the id itself and ends its own repetition
    // when the id is empty.
    if (useRewardedInterstitialAd) startRepeating("LoadAdmobRewardedInterstitialAd");
}

// ---- banner --------------------------------------------------------------------------

std::optional<AdsManager::BannerChoice> AdsManager::bannerChoice() const {
    // The returned id is a pointer to the manager's own string, not a copy, so a choice must not
    // outlive the manager.
    switch (selectedBannerType) {
    case BannerType::AdaptiveBanner:
        return BannerChoice{&admobAdaptiveBannerId, "Admob Adaptive Banner ID Cannot Be Empty...",
                            AdSize::anchoredAdaptive(AdSize::kFullWidth)};
    case BannerType::SmartBanner:
        return BannerChoice{&admobSmartBannerId, "Admob Smart Banner ID Cannot Be Empty...", AdSize::smartBanner()};
    case BannerType::NormalBanner:
        return BannerChoice{&admobNormalBannerId, "Admob Normal Banner ID Cannot Be Empty...", AdSize::banner()};
    }
    // Reached when selectedBannerType matches none of the cases; callers take the empty result to
    // mean no banner.
    return std::nullopt;
}

// Reserves or frees the screen space for the banner from the flags as they stand now, so it has to
// run again after one of them changes.
void AdsManager::keepBannerPlace() {
    if (!platform_) return;
    kit::adnet::AdScreen& screen = platform_->screen();
    const std::optional<BannerChoice> choice = bannerChoice();
    // The order matters: choice is tested before its id is read. An existing view's own anchor
    // wins over selectedBannerPosition, which may have been changed since the view was made.
    if (isAdsRemoved || !isNetConnected || !choice || choice->id->empty()) screen.clearBannerPlace();
    else screen.keepBannerPlace(choice->size, bannerAd ? bannerAd->anchor() : selectedBannerPosition);
}

void AdsManager::InitialzeAdmobBannerAd() {
    // Returning here leaves the repeating loader unstarted as well, so this path makes no banner
    // request.
    if (isAdsRemoved) return;
    engine::logLine("Initializing Admob Banner Ad...");

    const std::optional<BannerChoice> choice = bannerChoice();
    if (!choice) {
        engine::logLine("AdsManager: selectedBannerType " + std::to_string(static_cast<int>(selectedBannerType)) +
                        " is not a banner type (0 to 2); no banner");
        return;
    }
    const std::string* id = choice->id;
    const char* emptyMessage = choice->emptyMessage;
    const std::optional<AdSize> size = choice->size;
    if (*id == "") {
        engine::logLine(emptyMessage);
        return;
    }
    bannerAd = std::make_unique<admob::BannerView>(*admobNetwork(), *id, *size, selectedBannerPosition);
    const engine::Ref<AdsManager> self(this);
    // Both handlers are attached before the loader starts, so the answer to the first request
    // cannot be missed.
    bannerAd->onAdLoaded().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleOnBannerAdLoaded));
    bannerAd->onAdFailedToLoad().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleOnBannerAdFailedToLoad));
    // LoadBannerAd uses bannerAd without a null test, so the repetition may start only once the
    // view exists.
    startRepeating("LoadBannerAd");
}

void AdsManager::LoadBannerAd() {
    // Each repeat ends here while a request is outstanding, the device is offline or a banner is
    // loaded. After a failure the first and last flags are both false, so the next repeat with a
    // connection asks again.
    if (isLoadingAdmobBanner || !isNetConnected || isBannerLoaded) return;
    engine::logLine("Loading Admob Banner Ad...");
    bannerAd->load(admob::AdRequest{});
    // Setting the flag after load() is sound because the answer comes through the main-thread
    // queue: even an immediate failure is handled in a later frame and clears the flag then, not
    // before this line.
    isLoadingAdmobBanner = true;
}

void AdsManager::HandleOnBannerAdLoaded() {
    isLoadingAdmobBanner = false;
    isBannerLoaded = true;
    engine::logLine("HandleOnBannerAdLoaded event received... Banner Is Loaded...");
}

// Clearing both flags is what lets the repeating loader retry; nothing is requested from here.
void AdsManager::HandleOnBannerAdFailedToLoad(const admob::AdError& error) {
    isBannerLoaded = false;
    isLoadingAdmobBanner = false;
    engine::logLine("HandleOnBannerAdFailedToLoad event received with message: " + error.message);
}

// ---- medium rectangle ------------------------------------------------------------------

void AdsManager::InitialzeAdmobMediumRectBannerAd() {
    if (isAdsRemoved) return;
    if (admobMediumRectBannerId == "") {
        engine::logLine("Admob MediumRect Banner ID Cannot Be Empty...");
        return;
    }
    engine::logLine("Initializing Admob MediumRect Banner Ad...");
    // The size and the bottom-left anchor are fixed, unlike the main banner, which takes both from
    // the selected settings.
    mediumBannerAd = std::make_unique<admob::BannerView>(*admobNetwork(), admobMediumRectBannerId,
                                                         AdSize::mediumRectangle(), BannerAnchor::BottomLeft);
    const engine::Ref<AdsManager> self(this);
    mediumBannerAd->onAdLoaded().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleOnMediumRectBannerAdLoaded));
    mediumBannerAd->onAdFailedToLoad().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleOnMediumRectBannerAdFailedToLoad));
    startRepeating("LoadAdmobMediumRectBannerAd");
}

void AdsManager::LoadAdmobMediumRectBannerAd() {
    // Works like the main banner's guard but on this slot's own flags, so one banner's failure or
    // success does not hold back the other.
    if (isAdmobRectBannerLoading || !isNetConnected || isMediumBannerLoaded) return;
    engine::logLine("Loading Medium Rect Banner.");
    mediumBannerAd->load(admob::AdRequest{});
    isAdmobRectBannerLoading = true;
}

void AdsManager::HandleOnMediumRectBannerAdLoaded() {
    engine::logLine("HandleOnMediumRectBannerAdLoaded event received... Banner Is Loaded...");
    // The network shows a banner as soon as it loads; this one is seen only through ShowMediumRectBanner.
    if (mediumBannerAd) mediumBannerAd->hide();
    isAdmobRectBannerLoading = false;
    isMediumBannerLoaded = true;
}

void AdsManager::HandleOnMediumRectBannerAdFailedToLoad(const admob::AdError& error) {
    engine::logLine("HandleOnMediumRectBannerAdFailedToLoad event received with message: " + error.message);
    isAdmobRectBannerLoading = false;
    isMediumBannerLoaded = false;
}

// ---- interstitial ------------------------------------------------------------------------

void AdsManager::InitializeAdmobInterstitialAd() {
    if (isAdsRemoved) return;
    if (admobInterstitialId == "") {
        engine::logLine("Admob Interstitial ID Cannot Be Empty...");
        return;
    }
    // One object serves the whole process: it is loaded again after every show.
    if (!admobInterstitialAd)
        admobInterstitialAd = std::make_unique<admob::InterstitialAd>(*admobNetwork(), admobInterstitialId);
    const engine::Ref<AdsManager> self(this);
    // Subscribed once here and not at each load, because the same object is loaded again and keeps
    // its handlers.
    admobInterstitialAd->onAdLoaded().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleOnInterstitialAdLoaded));
    admobInterstitialAd->onAdFailedToLoad().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleOnInterstitialAdFailedToLoad));
    admobInterstitialAd->onAdClosed().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleOnInterstitialAdClosed));
    startRepeating("LoadAndRequestInterstitial");
}

void AdsManager::LoadAndRequestInterstitial() {
    // Readiness is asked of the ad object, not kept in a flag of the manager. Once isLoaded()
    // reports false after a show and the loading flag is clear, the next repeat requests a new ad.
    if (isLoadingAdmobInterstitial || !isNetConnected || admobInterstitialAd->isLoaded()) return;
    admobInterstitialAd->load(admob::AdRequest{});
    isLoadingAdmobInterstitial = true;
}

void AdsManager::HandleOnInterstitialAdLoaded() {
    isLoadingAdmobInterstitial = false;
    engine::logLine("HandleOnInterstitialAdLoaded event received... Interstitial Ad Loaded...");
}

void AdsManager::HandleOnInterstitialAdFailedToLoad(const admob::AdError& error) {
    isLoadingAdmobInterstitial = false;
    engine::logLine("HandleOnInterstitialAdFailedToLoad event received with message: " + error.message);
}

// Leaves the reload to the repeating loader, which runs again with the flag clear.
void AdsManager::HandleOnInterstitialAdClosed() {
    isLoadingAdmobInterstitial = false;
    engine::logLine("HandleOnInterstitialAdClosed event received");
}

// ---- rewarded video ---------------------------------------------------------------------

void AdsManager::InitializeAdmobRewardedVideoAd() {
    // Rewarded ads stay available when ads are removed: isAdsRemoved is not asked.
    if (admobRewardedVideoId == "") {
        engine::logLine("Admob Rewarded Video ID Cannot Be Empty...");
        return;
    }
    // No ad object is made here: the loader builds a new one for each request.
    startRepeating("LoadAndRequestAdmobRewardedVideoAd");
}

void AdsManager::LoadAndRequestAdmobRewardedVideoAd() {
    // The flag stays set while the ad loads, is loaded and shows; only a failed
    // load or its closing clears it, so a new object is made only after those.
    if (isLoadingAdmobRewarded || !isNetConnected) return;
    // The assignment destroys the previous object, such as one whose load failed, so the handlers
    // have to be attached again on every pass.
    rewardVideoAd = std::make_unique<admob::RewardedAd>(*admobNetwork(), admobRewardedVideoId);
    const engine::Ref<AdsManager> self(this);
    rewardVideoAd->onAdLoaded().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleRewardedAdLoaded));
    rewardVideoAd->onAdFailedToLoad().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleRewardedAdFailedToLoad));
    // Reward and closing are separate events: the reward is granted only by the first, so an ad
    // closed without it gives nothing.
    rewardVideoAd->onUserEarnedReward().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleUserEarnedReward));
    rewardVideoAd->onAdClosed().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleRewardedAdClosed));
    if (!rewardVideoAd->isLoaded()) rewardVideoAd->load(admob::AdRequest{});
    isLoadingAdmobRewarded = true;
}

void AdsManager::HandleRewardedAdLoaded() { engine::logLine("HandleRewardedAdLoaded event received"); }

void AdsManager::HandleRewardedAdFailedToLoad(const admob::AdError& error) {
    isLoadingAdmobRewarded = false;
    engine::logLine("HandleRewardedAdFailedToLoad event received with message: " + error.message);
}

// The network's reward details are ignored; what the player gets is decided by applyRewardRule
// alone.
void AdsManager::HandleUserEarnedReward(const admob::Reward&) {
    applyRewardRule();
    engine::logLine("HandleRewardedAdRewarded event received. Give Reward To User");
}

void AdsManager::HandleRewardedAdClosed() {
    // This runs from the main-thread queue, so the ad is not destroyed inside its own event call.
    // An ad that still reports itself loaded is kept until the loader's next pass replaces it.
    if (rewardVideoAd && !rewardVideoAd->isLoaded()) rewardVideoAd.reset();
    isLoadingAdmobRewarded = false;
    engine::logLine("HandleRewardedAdClosed event received");
}

// ---- rewarded interstitial ------------------------------------------------------------------

void AdsManager::LoadAdmobRewardedInterstitialAd() {
    // Checked on every run because no initializer does it. The cancel must use the same name that
    // startRepeating was given, or the message would be logged at each repeat.
    if (admobRewardedInterstitialId == "") {
        engine::logLine("Admob Rewarded Interstitial ID Cannot Be Empty...");
        CancelInvoke("LoadAdmobRewardedInterstitialAd");
        return;
    }
    // Either one holds loading back, since they can differ: if two requests are outstanding and
    // the first succeeds but the second fails, the flag turns false while the ad is still held,
    // and the pointer alone prevents another request.
    if (rewardedInterstitialAd || isRewardedInterstitialLoaded) return;
    // No in-flight flag and no connectivity test: while a load is outstanding
    // every call asks for another, and the newest answer is kept.
    admob::RewardedInterstitialAd::load(
        *admobNetwork(), admobRewardedInterstitialId, admob::AdRequest{},
        ads::relayTo(mainQueue_, engine::Ref<AdsManager>(this), &AdsManager::LoadRewardedInterstitialAdCallback));
}

void AdsManager::LoadRewardedInterstitialAdCallback(std::shared_ptr<admob::RewardedInterstitialAd> ad,
                                                    std::optional<admob::AdError> error) {
    // A missing ad counts as a failure even without an error; the log line then ends in an empty
    // message. An ad already held is left in place.
    if (error || !ad) {
        isRewardedInterstitialLoaded = false;
        engine::logLine("Rewarded Interstitial Failed To Load. Error Message: " + (error ? error->message : std::string()));
        return;
    }
    rewardedInterstitialAd = std::move(ad);
    isRewardedInterstitialLoaded = true;
    engine::logLine("Rewarded Interstitial Loaded.");
    const engine::Ref<AdsManager> self(this);
    // The handlers belong to this ad object, so they are attached for each ad that arrives.
    rewardedInterstitialAd->onAdFailedToPresent().subscribe(
        ads::relayTo(mainQueue_, self, &AdsManager::HandleAdFailedToPresent));
    rewardedInterstitialAd->onAdDidPresent().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleAdDidPresent));
    rewardedInterstitialAd->onAdDidDismiss().subscribe(ads::relayTo(mainQueue_, self, &AdsManager::HandleAdDidDismiss));
}

void AdsManager::HandleAdFailedToPresent(const admob::AdError&) {
    // Kept as it is: the next show request offers it again.
    engine::logLine("Rewarded interstitial ad has failed to present.");
}

void AdsManager::HandleAdDidPresent() {
    engine::logLine("Rewarded interstitial ad has presented.");
    // The network keeps the ad while it is on screen and still sends its reward and dismissal.
    rewardedInterstitialAd = nullptr;
}

void AdsManager::HandleAdDidDismiss() { engine::logLine("Rewarded interstitial ad has dismissed presentation."); }

// Applies the same rule as the rewarded video, again without reading the network's reward.
void AdsManager::UserEarnedRewardCallback(const admob::Reward&) {
    applyRewardRule();
    engine::logLine("UserEarnedRewardCallback(Rewarded Interstitial) event received. Give Reward To User");
}

} // namespace game
