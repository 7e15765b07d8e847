// The ad manager's second network: start-up with the game id, the repeating
// loaders of its two placements and the listener calls that keep each
// placement's loading / ready flags in step. The calls arrive on the main
// thread through ads::OrvoRelay.
#include "game/ads/ads_manager.h"

#include "engine/log/log.h"
#include "game/ads/orvo_relay.h"
#include "kit/adnet/ad_platform.h"
#include "kit/adnet/orvo/network.h"

namespace game {

using namespace kit::adnet::orvo;

engine::Task AdsManager::LoadOrvoAds() {
    // With no game id the network is never started and this wait never ends:
    // both placements stay idle for the process.
    if (OrvoAdId != "") InitializeOrvoAds();
    co_await engine::WaitUntil{[this] { return orvoReady(); }};
    startRepeating("LoadOrvoInterstitialAd");
    startRepeating("LoadOrvoRewardedVideoAd");
}

void AdsManager::InitializeOrvoAds() {
    if (orvoReady()) return;
    // Always outside the network's test mode, whatever testMode says (that one is the first network's).
    orvoNetwork()->initialize(OrvoAdId, false, orvoListener_);
}

void AdsManager::OnInitializationComplete() { engine::logLine("Orvo Ads Initialized Complete."); }

void AdsManager::OnInitializationFailed(InitializationError error, const std::string& message) {
    engine::logLine(std::string("Orvo Ads Initialization Failed:") + errorName(error) + "Message: " + message);
}

// ---- loaders ---------------------------------------------------------------------------

void AdsManager::LoadOrvoInterstitialAd() {
    if (isOrvoInterstitialLoading) return;
    if (!isNetConnected || isAdsRemoved || isOrvoInterstitialReady) return;
    engine::logLine("Loading Orvo Ad: " + orvoInterstitialId);
    orvoNetwork()->load(orvoInterstitialId, orvoListener_);
    isOrvoInterstitialLoading = true;
}

void AdsManager::LoadOrvoRewardedVideoAd() {
    // Rewarded ads stay available when ads are removed: isAdsRemoved is not asked.
    if (isOrvoRewardedLoading || !isNetConnected || isOrvoRewardedReady) return;
    engine::logLine("Loading Orvo Ad: " + orvoRewardedId);
    orvoNetwork()->load(orvoRewardedId, orvoListener_);
    isOrvoRewardedLoading = true;
}

// ---- load listener -----------------------------------------------------------------------

void AdsManager::settleOrvoPlacement(const std::string& adUnitId, bool ready) {
    if (adUnitId == orvoInterstitialId) {
        isOrvoInterstitialLoading = false;
        isOrvoInterstitialReady = ready;
    } else if (adUnitId == orvoRewardedId) {
        isOrvoRewardedLoading = false;
        isOrvoRewardedReady = ready;
    }
}

void AdsManager::OnOrvoAdsAdLoaded(const std::string& adUnitId) {
    settleOrvoPlacement(adUnitId, true);
    engine::logLine("Orvo Ad: " + adUnitId + " Loaded");
}

void AdsManager::OnOrvoAdsFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) {
    settleOrvoPlacement(adUnitId, false);
    engine::logLine("Error loading Ad Unit: " + adUnitId + " Error: " + errorName(error) + " Message: " + message);
}

// ---- show listener -----------------------------------------------------------------------

void AdsManager::OnOrvoAdsShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) {
    settleOrvoPlacement(adUnitId, false);
    engine::logLine("Error showing Ad Unit: " + adUnitId + "Error: " + errorName(error) + " Message: " + message);
}

void AdsManager::OnOrvoAdsShowStart(const std::string&) {}
void AdsManager::OnOrvoAdsShowClick(const std::string&) {}

void AdsManager::OnOrvoAdsShowComplete(const std::string& adUnitId, ShowCompletionState showCompletionState) {
    const bool completed = showCompletionState == ShowCompletionState::Completed;
    if (!completed && showCompletionState != ShowCompletionState::Skipped &&
        showCompletionState != ShowCompletionState::Unknown)
        return; // not a state the network defines: nothing at all
    if (adUnitId == orvoInterstitialId) {
        isOrvoInterstitialLoading = false;
        isOrvoInterstitialReady = false;
    }
    // Tested on its own: one id may name both placements.
    if (adUnitId == orvoRewardedId) {
        if (completed) {
            applyRewardRule();
            engine::logLine("Orvo Ads Rewarded Ad Completed");
        }
        isOrvoRewardedLoading = false;
        isOrvoRewardedReady = false;
    }
}

} // namespace game
