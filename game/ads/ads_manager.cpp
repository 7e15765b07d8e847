/*
 * Offers the game's components show, hide and query operations over two ad networks reached
 * through the world's AdPlatform. awake() decides which manager survives and fetches the platform,
 * start() corrects the settings and launches one start-up task per network, and update() follows
 * the connection. The show operations never wait for a load: they look at the held ads and ready
 * flags and do nothing when no suitable ad is there. A duplicate manager, or one in a world
 * without a platform, goes no further than awake().
 */
#include "game/ads/ads_manager.h"

#include <string>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/ads/main_thread_relay.h"
#include "game/ads/orvo_relay.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/services.h"
#include "kit/adnet/ad_platform.h"
#include "kit/adnet/admob/banner_view.h"
#include "kit/adnet/admob/interstitial_ad.h"
#include "kit/adnet/admob/rewarded_ad.h"
#include "kit/adnet/admob/rewarded_interstitial_ad.h"

namespace engine {
// No numbers are given here, so the names have to follow the enumeration's order from 0:
// "SmartBanner" is second and stands for 1.
ENGINE_NAMED_ENUM_CODEC(game::BannerType, "AdaptiveBanner", "SmartBanner", "NormalBanner")
ENGINE_NAMED_ENUM_CODEC(game::InterstitialAdnetwork, "AdmobInterstitial", "OrvoInterstitial", "FacebookInterstitial",
                        "OrvoVideoOrAdmobInterstitial")
ENGINE_NAMED_ENUM_CODEC(game::RewardedAdnetwork, "AdmobRewardedVideo", "AdmobRewardedInterstitial",
                        "OrvoRewardedVideo", "FacebookRewardedVideo",
                        "OrvoRewardedVideoOrAdmobRewardedVideoOrRewardedInterstitial")
ENGINE_NAMED_ENUM_CODEC(game::RewardAdType, "FixedCoins", "DoubleCoins", "SkipLevel", "UnlockGun")
} // namespace engine

namespace game {

namespace admob = kit::adnet::admob;

// Defined here because the header only forward-declares the ad classes, and unique_ptr needs the
// complete types to delete them.
AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// The names are looked up as text, by scene files and by startRepeating(), so a renamed entry has
// to be renamed there as well. The casts pick the int overload where an enumeration overload
// shares its name; without them the address would be ambiguous.
void AdsManager::describe(engine::TypeBuilder<AdsManager>& t) {
    using M = AdsManager;
    t.field("admobAdaptiveBannerId", &M::admobAdaptiveBannerId)
        .field("admobNormalBannerId", &M::admobNormalBannerId)
        .field("admobSmartBannerId", &M::admobSmartBannerId)
        .field("useMediumRectBanner", &M::useMediumRectBanner)
        .field("admobMediumRectBannerId", &M::admobMediumRectBannerId)
        .field("admobInterstitialId", &M::admobInterstitialId)
        .field("admobRewardedVideoId", &M::admobRewardedVideoId)
        .field("useRewardedInterstitialAd", &M::useRewardedInterstitialAd)
        .field("admobRewardedInterstitialId", &M::admobRewardedInterstitialId)
        .field("selectedBannerType", &M::selectedBannerType)
        .field("selectedBannerPosition", &M::selectedBannerPosition)
        .field("currentRewardAdType", &M::currentRewardAdType)
        .field("OrvoAdId", &M::OrvoAdId)
        .field("orvoInterstitialId", &M::orvoInterstitialId)
        .field("orvoRewardedId", &M::orvoRewardedId)
        .field("timeToLoadAds", &M::timeToLoadAds)
        .field("testMode", &M::testMode);
    // The repeating loaders, reached by name.
    t.method("LoadBannerAd", &M::LoadBannerAd)
        .method("LoadAdmobMediumRectBannerAd", &M::LoadAdmobMediumRectBannerAd)
        .method("LoadAndRequestInterstitial", &M::LoadAndRequestInterstitial)
        .method("LoadAndRequestAdmobRewardedVideoAd", &M::LoadAndRequestAdmobRewardedVideoAd)
        .method("LoadAdmobRewardedInterstitialAd", &M::LoadAdmobRewardedInterstitialAd)
        .method("LoadOrvoInterstitialAd", &M::LoadOrvoInterstitialAd)
        .method("LoadOrvoRewardedVideoAd", &M::LoadOrvoRewardedVideoAd);
    // What scene widgets may call.
    t.method("ShowBanner", &M::ShowBanner)
        .method("HideBanner", &M::HideBanner)
        .method("ChangeBannerPosition", static_cast<void (M::*)(int)>(&M::ChangeBannerPosition))
        .method("ShowMediumRectBanner", &M::ShowMediumRectBanner)
        .method("HideMediumRectBanner", &M::HideMediumRectBanner)
        .method("ChangeMediumRectBannerPosition", static_cast<void (M::*)(int)>(&M::ChangeMediumRectBannerPosition))
        .method("DestroyBanner", &M::DestroyBanner)
        .method("DestroyMediumRectBanner", &M::DestroyMediumRectBanner)
        .method("ShowInterstitialAd", static_cast<void (M::*)(int)>(&M::ShowInterstitialAd))
        .method("ShowRewardedVideoAd", static_cast<void (M::*)(int)>(&M::ShowRewardedVideoAd));
}

// ---- creation and start-up -----------------------------------------------------

void AdsManager::awake() {
    engine::PrefsStore& store = prefs(*this);
    // This runs before the claim below, so a manager that turns out to be a duplicate reads the
    // setting too.
    switch (keys::readOrCreate(store, keys::kRemoveAds, 0)) {
    case 0: isAdsRemoved = false; break;
    case 1: isAdsRemoved = true; break;
    default: break; // any other value leaves the flag as it was
    }

    if (!Instance.claimFirst(*this)) {
        // First manager wins: this one removes its object and never starts.
        duplicate_ = true;
        // duplicate_ is set and the function left before the platform is fetched. start(),
        // update() and onDestroy() all test the flag, so the losing manager leaves the winner's
        // ads and banner strip alone.
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());

    mainQueue_ = world().sharedMainQueue();
    platform_ = world().service<kit::adnet::AdPlatform>();
    // The manager remains Instance and can still be called: its ad pointers stay null and
    // orvoReady() is false, so the show operations do nothing.
    if (!platform_) {
        engine::logLine("AdsManager: this world has no ad platform (kit::adnet::AdPlatform); no ads will load");
        return;
    }
    // Made here so that the listener exists before start() launches the second network's task. It
    // is given the queue and a Ref to this manager.
    orvoListener_ = std::make_shared<ads::OrvoRelay>(mainQueue_, engine::Ref<AdsManager>(this));
}

void AdsManager::start() {
    if (duplicate_ || !platform_) return;
    // Replaces the ids before either task starts, so no loader is launched with the editor's ids
    // in test mode. The four banner slots share one test id.
    if (testMode) {
        const std::string banner(admob::kTestBannerAdUnitId);
        admobAdaptiveBannerId = banner;
        admobNormalBannerId = banner;
        admobSmartBannerId = banner;
        admobMediumRectBannerId = banner;
        admobInterstitialId = admob::kTestInterstitialAdUnitId;
        admobRewardedVideoId = admob::kTestRewardedAdUnitId;
        admobRewardedInterstitialId = admob::kTestRewardedInterstitialAdUnitId;
    }
    // The value becomes the repeat interval of every loader, so 0 or a negative number is raised
    // to 1.
    if (timeToLoadAds < 1) {
        engine::logLine("AdsManager: timeToLoadAds is " + std::to_string(timeToLoadAds) +
                        " but must be at least 1 second; using 1");
        timeToLoadAds = 1;
    }
    // The enumeration can hold a number that names no anchor, so it is checked through its integer
    // value. A 9, for example, is logged and becomes Bottom, not the field's default of Top.
    if (!kit::adnet::bannerAnchorFromInt(static_cast<int>(selectedBannerPosition))) {
        engine::logLine("AdsManager: selectedBannerPosition " + std::to_string(static_cast<int>(selectedBannerPosition)) +
                        " is not a banner anchor (0 to 6); using the bottom (1)");
        selectedBannerPosition = BannerAnchor::Bottom;
    }
    // The tasks come last, so that they find the ids, the interval and the anchor already
    // corrected.
    startTask(InitializeAdmobAds(), "InitializeAdmobAds");
    startTask(LoadOrvoAds(), "LoadOrvoAds");
}

// A duplicate must not clear the place, because the strip belongs to the manager that won.
void AdsManager::onDestroy() {
    if (!duplicate_ && platform_) platform_->screen().clearBannerPlace();
}

// The method has to be registered by name in describe(). With the default of 3 seconds a loader
// runs at about 2, 5 and 8 seconds. The interval is read at this call, so a later change of
// timeToLoadAds does not affect a loader already running.
void AdsManager::startRepeating(const char* method) {
    InvokeRepeating(method, 2.0f, static_cast<float>(timeToLoadAds));
}

// The pointer is borrowed from the platform and is null when the world has none.
admob::Network* AdsManager::admobNetwork() const { return platform_ ? &platform_->admob() : nullptr; }
kit::adnet::orvo::Network* AdsManager::orvoNetwork() const { return platform_ ? &platform_->orvo() : nullptr; }

// ---- connectivity, each frame -----------------------------------------------------

void AdsManager::update() {
    if (duplicate_ || !platform_) return;
    // The previous state is kept so that keepBannerPlace() runs only when the connection changes,
    // not on every frame. In both directions isNetConnected is updated before that call, so the
    // new state is already in place.
    const bool wasConnected = isNetConnected;
    if (platform_->internetReachable()) {
        isNetConnected = true;
        if (!wasConnected) keepBannerPlace(); // online: the banner will come
        return;
    }
    isNetConnected = false;
    if (wasConnected) keepBannerPlace(); // offline: none will, the strip is given back
    // This part is reached on every offline frame. Clearing the flag makes the destruction happen
    // once, and the bannerAd pointer itself is kept.
    if (isBannerLoaded) {
        if (bannerAd) bannerAd->destroy();
        isBannerLoaded = false;
    }
    if (useMediumRectBanner && isMediumBannerLoaded) {
        if (mediumBannerAd) mediumBannerAd->destroy();
        isMediumBannerLoaded = false;
    }
}

// ---- banners ------------------------------------------------------------------------

void AdsManager::ShowBanner() {
    if (isAdsRemoved) return;
    // Null until the banner has been created; the request is then dropped, not remembered.
    if (bannerAd) bannerAd->show();
}

// Unlike showing, hiding does not ask isAdsRemoved, so a banner already on screen can still be
// taken down after ads are removed.
void AdsManager::HideBanner() {
    if (bannerAd) bannerAd->hide();
}

void AdsManager::ChangeBannerPosition(BannerAnchor bannerPosition) {
    if (!bannerAd) return; // not remembered either: the banner is made at the editor's position
    // Stored before keepBannerPlace() is called, so the new anchor is in place when the kept strip
    // is worked out again.
    selectedBannerPosition = bannerPosition;
    bannerAd->moveTo(bannerPosition);
    keepBannerPlace();
}

void AdsManager::ShowMediumRectBanner() {
    if (isAdsRemoved) return;
    if (mediumBannerAd) mediumBannerAd->show();
}

void AdsManager::HideMediumRectBanner() {
    if (mediumBannerAd) mediumBannerAd->hide();
}

// The rectangle has no remembered position and no kept strip, so a move asked for before it exists
// has no effect.
void AdsManager::ChangeMediumRectBannerPosition(BannerAnchor bannerPosition) {
    if (mediumBannerAd) mediumBannerAd->moveTo(bannerPosition);
}

void AdsManager::DestroyBanner() {
    // The loaded flag decides, not the pointer: a banner that has not finished loading is left
    // alone, and a second call does nothing.
    if (!isBannerLoaded) return;
    if (bannerAd) bannerAd->destroy();
    isBannerLoaded = false;
}

void AdsManager::DestroyMediumRectBanner() {
    if (!isMediumBannerLoaded) return;
    if (mediumBannerAd) mediumBannerAd->destroy();
    isMediumBannerLoaded = false;
}

namespace {
// Turns a widget's number into an anchor, or logs and returns nullopt. A 7 passed to
// ChangeBannerPosition is logged with that operation's name and changes nothing.
std::optional<kit::adnet::BannerAnchor> anchorFromWidget(int value, const char* operation) {
    auto anchor = kit::adnet::bannerAnchorFromInt(value);
    if (!anchor)
        engine::logLine(std::string("AdsManager.") + operation + ": " + std::to_string(value) +
                        " is not a banner anchor (0 to 6); ignored");
    return anchor;
}
} // namespace

void AdsManager::ChangeBannerPosition(int bannerPosition) {
    // The dereferenced value is a BannerAnchor, so this calls the other overload and does not
    // recurse.
    if (auto anchor = anchorFromWidget(bannerPosition, "ChangeBannerPosition")) ChangeBannerPosition(*anchor);
}

void AdsManager::ChangeMediumRectBannerPosition(int bannerPosition) {
    if (auto anchor = anchorFromWidget(bannerPosition, "ChangeMediumRectBannerPosition"))
        ChangeMediumRectBannerPosition(*anchor);
}

// ---- full-screen choices ------------------------------------------------------------

bool AdsManager::orvoReady() const {
    const kit::adnet::orvo::Network* orvo = orvoNetwork();
    return orvo && orvo->isInitialized();
}

// Precondition: orvoReady() has returned true. The network pointer is used without a test, and
// orvoReady() is what rules out a missing platform.
void AdsManager::showOrvoPlacement(const std::string& placementId) {
    orvoNetwork()->show(placementId, orvoListener_);
}

void AdsManager::showAdmobInterstitialIfLoaded() {
    if (admobInterstitialAd && admobInterstitialAd->isLoaded()) admobInterstitialAd->show();
}

void AdsManager::ShowInterstitialAd(InterstitialAdnetwork adNetwork) {
    // Uses the connection state last recorded by update(); the platform is not asked again here.
    if (isAdsRemoved || !isNetConnected) return;
    switch (adNetwork) {
    case InterstitialAdnetwork::AdmobInterstitial: showAdmobInterstitialIfLoaded(); break;
    case InterstitialAdnetwork::OrvoInterstitial:
        // Needs both an initialised network and a ready placement. There is no fallback here:
        // otherwise nothing is shown.
        if (orvoReady() && isOrvoInterstitialReady) showOrvoPlacement(orvoInterstitialId);
        break;
    case InterstitialAdnetwork::OrvoVideoOrAdmobInterstitial:
        // The choice is made before anything is shown. If the network is initialised but its
        // placement is not ready, the first network's interstitial is tried instead. A failure
        // after showOrvoPlacement() does not come back to this branch.
        if (orvoReady() && isOrvoInterstitialReady) showOrvoPlacement(orvoInterstitialId);
        else showAdmobInterstitialIfLoaded();
        break;
    default: break; // FacebookInterstitial and numbers outside the enumeration
    }
}

void AdsManager::ShowRewardedVideoAd(RewardedAdnetwork adNetwork) {
    // Neither isAdsRemoved nor isNetConnected is asked: a loaded rewarded ad is always offered.
    const bool orvoRewarded = orvoReady() && isOrvoRewardedReady;
    // Worked out once, ahead of the switch, so the single-network cases and the combined case use
    // the same answers.
    const bool admobRewarded = rewardVideoAd && rewardVideoAd->isLoaded();
    // Called on the network's thread: it holds the queue and a weak Ref, never `this`.
    const auto earned = [this] {
        // The lambda captures this but is only called inside this function. What the network
        // receives is the relay it returns, and that is made only when a rewarded interstitial is
        // really shown.
        return ads::relayTo(mainQueue_, engine::Ref<AdsManager>(this), &AdsManager::UserEarnedRewardCallback);
    };
    switch (adNetwork) {
    case RewardedAdnetwork::AdmobRewardedVideo:
        if (admobRewarded) rewardVideoAd->show();
        break;
    case RewardedAdnetwork::AdmobRewardedInterstitial:
        // Asked for by name, the ad is shown whenever one is held; useRewardedInterstitialAd is
        // consulted only in the combined case below.
        if (rewardedInterstitialAd) rewardedInterstitialAd->show(earned());
        break;
    case RewardedAdnetwork::OrvoRewardedVideo:
        if (orvoRewarded) showOrvoPlacement(orvoRewardedId);
        break;
    case RewardedAdnetwork::OrvoRewardedVideoOrAdmobRewardedVideoOrRewardedInterstitial:
        // The first source that is ready wins, so at most one ad is shown. With the second network
        // not ready and no rewarded video loaded, the rewarded interstitial is used if it is
        // enabled and held.
        if (orvoRewarded) showOrvoPlacement(orvoRewardedId);
        else if (admobRewarded) rewardVideoAd->show();
        else if (useRewardedInterstitialAd && rewardedInterstitialAd) rewardedInterstitialAd->show(earned());
        break;
    default: break; // FacebookRewardedVideo and numbers outside the enumeration
    }
}

// The enumeration's underlying type is int, so the cast is well defined for any number: 9 reaches
// the default branch. The cast also selects the enumeration overload.
void AdsManager::ShowInterstitialAd(int adNetwork) { ShowInterstitialAd(static_cast<InterstitialAdnetwork>(adNetwork)); }
void AdsManager::ShowRewardedVideoAd(int adNetwork) { ShowRewardedVideoAd(static_cast<RewardedAdnetwork>(adNetwork)); }

// ---- queries ------------------------------------------------------------------------

bool AdsManager::IsAdmobInterstitialLoaded() const {
    // Answers false once ads are removed, even with an ad loaded, in step with
    // ShowInterstitialAd(). The connection is not considered, so true does not promise that an ad
    // will show while offline.
    if (isAdsRemoved) return false;
    return admobInterstitialAd && admobInterstitialAd->isLoaded();
}

// isAdsRemoved is left out on purpose of the rule in ShowRewardedVideoAd(): rewarded ads stay
// available after ads are removed.
bool AdsManager::IsAdmobRewardedVideoLoaded() const { return rewardVideoAd && rewardVideoAd->isLoaded(); }

bool AdsManager::IsOrvoInterstitialLoaded() const {
    if (isAdsRemoved) return false;
    // Reports the placement's flag alone; showing also requires orvoReady().
    return isOrvoInterstitialReady;
}

bool AdsManager::IsOrvoRewardedVideoLoaded() const { return isOrvoRewardedReady; }

// ---- the reward rule -----------------------------------------------------------------

void AdsManager::applyRewardRule() {
    // Only fixed coins pay today; the other kinds are declared for later use.
    // currentRewardAdType keeps the last caller's value: it is not reset here.
    // Paid into the purse, which shows the new balance on the store's label
    // when a store is loaded. A reward that cannot be saved pays nothing.
    if (currentRewardAdType == RewardAdType::FixedCoins && !coinPurse(*this).pay(100))
        engine::logLine("AdsManager: a reward of 100 coins was not saved");
}

} // namespace game
