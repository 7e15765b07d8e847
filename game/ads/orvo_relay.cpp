/*
 * Turns each listener call of the second ad network into a posted call on the manager. An override
 * does no work of its own: it hands postCall the queue, the manager reference and the arguments,
 * then returns to the network. Flag changes, rewards and log lines follow in the manager's methods
 * when the main thread runs the queue.
 */
#include "game/ads/orvo_relay.h"

#include "game/ads/ads_manager.h"
#include "game/ads/main_thread_relay.h"

namespace game::ads {

using namespace kit::adnet::orvo;

OrvoRelay::OrvoRelay(std::shared_ptr<engine::MainThreadQueue> queue, engine::Ref<AdsManager> manager)
    : queue_(std::move(queue)), manager_(std::move(manager)) {}

void OrvoRelay::OnInitializationComplete() { postCall(*queue_, manager_, &AdsManager::OnInitializationComplete); }

void OrvoRelay::OnInitializationFailed(InitializationError error, const std::string& message) {
    postCall(*queue_, manager_, &AdsManager::OnInitializationFailed, error, message);
}

// The id is a reference into the network's call, so postCall stores a copy that is still valid
// when the manager's method runs.
void OrvoRelay::OnOrvoAdsAdLoaded(const std::string& adUnitId) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsAdLoaded, adUnitId);
}

void OrvoRelay::OnOrvoAdsFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsFailedToLoad, adUnitId, error, message);
}

void OrvoRelay::OnOrvoAdsShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsShowFailure, adUnitId, error, message);
}

void OrvoRelay::OnOrvoAdsShowStart(const std::string& adUnitId) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsShowStart, adUnitId);
}

void OrvoRelay::OnOrvoAdsShowClick(const std::string& adUnitId) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsShowClick, adUnitId);
}

void OrvoRelay::OnOrvoAdsShowComplete(const std::string& adUnitId, ShowCompletionState state) {
    postCall(*queue_, manager_, &AdsManager::OnOrvoAdsShowComplete, adUnitId, state);
}

} // namespace game::ads
