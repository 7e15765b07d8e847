#pragma once
// The game's one point of contact with advertising: one banner (and an
// optional medium rectangle), an interstitial and rewarded ads from the first
// network, an interstitial and a rewarded placement from the second, the
// choice between them and the reward every rewarded ad pays.
//
// The first manager created wins: it marks its object to survive scene loads
// and becomes `Instance`; any later one removes its own object at creation.
// Other components go through `AdsManager::Instance` and use only the public
// operations below; they never talk to a network.
//
// Threads: the networks answer on their own threads. Every answer is posted to
// the world's main-thread queue before any handler here runs, and a handler
// whose manager has been destroyed by then does nothing. So everything in this
// class runs on the main thread and takes no lock.
//
// Files: ads_manager.cpp (creation, start-up, connectivity, show operations,
// queries, reward rule), ads_manager_admob.cpp (first network),
// ads_manager_orvo.cpp (second network).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component_type.h"
#include "engine/core/main_thread_queue.h"
#include "engine/tasks/task.h"
#include "game/ads/ad_enums.h"
#include "game/ads/ads_state.h"
#include "kit/adnet/admob/types.h"
#include "kit/adnet/orvo/types.h"

namespace kit::adnet {
class AdPlatform;
namespace admob {
class Network;
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
} // namespace admob
namespace orvo {
class Network;
}
} // namespace kit::adnet

namespace game {

namespace ads {
class OrvoRelay;
}

class AdsManager : public engine::Component, public state::AdsManager {
public:
    using BannerAnchor = kit::adnet::BannerAnchor;

    AdsManager();
    ~AdsManager() override;

    // ---- editor fields -------------------------------------------------------
    // First network ad unit ids; an empty id disables its slot with one log line.
    // testMode replaces all seven by the network's published test ids.
    std::string admobAdaptiveBannerId;
    std::string admobNormalBannerId;
    std::string admobSmartBannerId;
    bool useMediumRectBanner = false;
    std::string admobMediumRectBannerId;
    std::string admobInterstitialId;
    std::string admobRewardedVideoId;
    bool useRewardedInterstitialAd = false; // also the last fallback of the combined rewarded choice
    std::string admobRewardedInterstitialId;
    BannerType selectedBannerType = BannerType::AdaptiveBanner;
    BannerAnchor selectedBannerPosition = BannerAnchor::Top; // where the banner is made; ChangeBannerPosition moves it
    RewardAdType currentRewardAdType = RewardAdType::FixedCoins; // callers set it before asking for a rewarded ad
    // Second network: the game id (empty: never started) and its two placements.
    std::string OrvoAdId;
    std::string orvoInterstitialId = "Android_Interstitial";
    std::string orvoRewardedId = "Android_Rewarded";
    int timeToLoadAds = 3; // whole seconds between attempts of every repeating loader
    bool testMode = false;

    // ---- operations other components call (on Instance) ----------------------
    void ShowBanner();
    void HideBanner();
    void ChangeBannerPosition(BannerAnchor bannerPosition);
    void ShowMediumRectBanner();
    void HideMediumRectBanner();
    void ChangeMediumRectBannerPosition(BannerAnchor bannerPosition);
    void DestroyBanner();
    void DestroyMediumRectBanner();
    void ShowInterstitialAd(InterstitialAdnetwork adNetwork);
    void ShowRewardedVideoAd(RewardedAdnetwork adNetwork);
    bool IsAdmobInterstitialLoaded() const;
    bool IsAdmobRewardedVideoLoaded() const;
    bool IsOrvoInterstitialLoaded() const;
    bool IsOrvoRewardedVideoLoaded() const;

    // The same, as scene widgets call them: enumerations and anchors by number.
    // A number outside its enumeration shows nothing; an anchor outside 0..6 is
    // logged and ignored.
    void ChangeBannerPosition(int bannerPosition);
    void ChangeMediumRectBannerPosition(int bannerPosition);
    void ShowInterstitialAd(int adNetwork);
    void ShowRewardedVideoAd(int adNetwork);

    // ---- read-only views for tests and debug overlays -------------------------
    const kit::adnet::admob::BannerView* bannerView() const { return bannerAd.get(); }
    const kit::adnet::admob::BannerView* mediumRectBannerView() const { return mediumBannerAd.get(); }
    const kit::adnet::admob::RewardedAd* rewardedVideo() const { return rewardVideoAd.get(); }
    bool bannerLoaded() const { return isBannerLoaded; }
    bool mediumRectBannerLoaded() const { return isMediumBannerLoaded; }
    bool adsInitialized() const { return isAdsInitialized; }
    bool rewardedInterstitialHeld() const { return rewardedInterstitialAd != nullptr; }

    // ---- engine hooks -----------------------------------------------------------
    void awake() override;  // "RemoveAds", first manager wins
    void start() override;  // test ids, the two start-up frame tasks
    void update() override; // the connectivity check
    void onDestroy() override; // the banner's kept place is given back

    static void describe(engine::TypeBuilder<AdsManager>& t);

    // ---- first network (ads_manager_admob.cpp) -------------------------------
    engine::Task InitializeAdmobAds();
    void InitialzeAdmobBannerAd();
    void InitialzeAdmobMediumRectBannerAd();
    void InitializeAdmobInterstitialAd();
    void InitializeAdmobRewardedVideoAd();
    // Repeating loaders, reached by name.
    void LoadBannerAd();
    void LoadAdmobMediumRectBannerAd();
    void LoadAndRequestInterstitial();
    void LoadAndRequestAdmobRewardedVideoAd();
    void LoadAdmobRewardedInterstitialAd();
    // Event handlers; they run on the main thread (see the header's note).
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const kit::adnet::admob::AdError& error);
    void HandleOnMediumRectBannerAdLoaded();
    void HandleOnMediumRectBannerAdFailedToLoad(const kit::adnet::admob::AdError& error);
    void HandleOnInterstitialAdLoaded();
    void HandleOnInterstitialAdFailedToLoad(const kit::adnet::admob::AdError& error);
    void HandleOnInterstitialAdClosed();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const kit::adnet::admob::AdError& error);
    void HandleUserEarnedReward(const kit::adnet::admob::Reward& reward);
    void HandleRewardedAdClosed();
    void LoadRewardedInterstitialAdCallback(std::shared_ptr<kit::adnet::admob::RewardedInterstitialAd> ad,
                                            std::optional<kit::adnet::admob::AdError> error);
    void HandleAdFailedToPresent(const kit::adnet::admob::AdError& error);
    void HandleAdDidPresent();
    void HandleAdDidDismiss();
    void UserEarnedRewardCallback(const kit::adnet::admob::Reward& reward);

    // ---- second network (ads_manager_orvo.cpp) -------------------------------
    engine::Task LoadOrvoAds();
    void InitializeOrvoAds();
    // Repeating loaders, reached by name.
    void LoadOrvoInterstitialAd();
    void LoadOrvoRewardedVideoAd();
    // Listener calls; they run on the main thread (see the header's note).
    void OnInitializationComplete();
    void OnInitializationFailed(kit::adnet::orvo::InitializationError error, const std::string& message);
    void OnOrvoAdsAdLoaded(const std::string& adUnitId);
    void OnOrvoAdsFailedToLoad(const std::string& adUnitId, kit::adnet::orvo::LoadError error,
                               const std::string& message);
    void OnOrvoAdsShowFailure(const std::string& adUnitId, kit::adnet::orvo::ShowError error,
                              const std::string& message);
    void OnOrvoAdsShowStart(const std::string& adUnitId);
    void OnOrvoAdsShowClick(const std::string& adUnitId);
    void OnOrvoAdsShowComplete(const std::string& adUnitId, kit::adnet::orvo::ShowCompletionState showCompletionState);

private:
    // A placement's answer (loaded, failed to load or to show) ends its load and
    // sets whether it is ready; an id that names neither placement changes nothing.
    void settleOrvoPlacement(const std::string& adUnitId, bool ready);
    // Pays what currentRewardAdType says (100 coins for FixedCoins, nothing
    // else) through the store's purse. The caller logs its own line after it.
    void applyRewardRule();
    // The banner the settings ask for: its id, the line logged when that id is
    // empty, and its size; nullopt for a type that names no banner (logged).
    struct BannerChoice {
        const std::string* id;
        const char* emptyMessage;
        kit::adnet::AdSize size;
    };
    std::optional<BannerChoice> bannerChoice() const;
    // Tells the ad screen where the banner will be (or that none will come),
    // so the screens lay out around it before the banner view exists.
    void keepBannerPlace();
    // Starts a repeating loader: first call after 2 s, then every timeToLoadAds s.
    void startRepeating(const char* method);
    void markAdsInitialized();
    bool orvoReady() const; // the second network reports itself initialised
    void showAdmobInterstitialIfLoaded();
    void showOrvoPlacement(const std::string& placementId);
    kit::adnet::admob::Network* admobNetwork() const;
    kit::adnet::orvo::Network* orvoNetwork() const;

    // ---- run-time state (all false / null at first) -------------------------
    std::unique_ptr<kit::adnet::admob::BannerView> bannerAd;
    std::unique_ptr<kit::adnet::admob::BannerView> mediumBannerAd;
    std::unique_ptr<kit::adnet::admob::InterstitialAd> admobInterstitialAd;
    std::unique_ptr<kit::adnet::admob::RewardedAd> rewardVideoAd;
    std::shared_ptr<kit::adnet::admob::RewardedInterstitialAd> rewardedInterstitialAd;
    bool isBannerLoaded = false;
    bool isMediumBannerLoaded = false;
    bool isRewardedInterstitialLoaded = false;
    bool isOrvoInterstitialReady = false;
    bool isOrvoRewardedReady = false;
    bool isAdsInitialized = false;
    bool isLoadingAdmobBanner = false;
    bool isAdmobRectBannerLoading = false;
    bool isLoadingAdmobInterstitial = false;
    bool isLoadingAdmobRewarded = false;
    bool isOrvoInterstitialLoading = false;
    bool isOrvoRewardedLoading = false;

    // ---- wiring -----------------------------------------------------------------
    kit::adnet::AdPlatform* platform_ = nullptr; // the world's; null when the program provided none
    std::shared_ptr<engine::MainThreadQueue> mainQueue_;
    std::shared_ptr<ads::OrvoRelay> orvoListener_; // the listener the second network holds
    bool duplicate_ = false;                       // lost "first manager wins": never starts
};

} // namespace game
