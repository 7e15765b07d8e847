/*
 * Turns a filled load into a handle the game can show. The static load() asks Core for an ad
 * state, and its completion runs on the worker with either a new handle or an error. From then on
 * the handle forwards to Core like the other ad types.
 */
#include "kit/adnet/admob/rewarded_interstitial_ad.h"

#include "kit/adnet/admob/core.h"
#include "kit/adnet/admob/network.h"

namespace kit::adnet::admob {

void RewardedInterstitialAd::load(Network& network, std::string adUnitId, const AdRequest&,
                                  LoadCompletion completion) {
    std::weak_ptr<impl::Core> weak = network.core_;
    network.core_->loadRewardedInterstitial(
        std::move(adUnitId),
        [weak, completion = std::move(completion)](std::shared_ptr<impl::AdState> state, std::optional<AdError> error) {
            // Without a completion nobody could receive the ad, so no handle is made.
            if (!completion) return;
            std::shared_ptr<RewardedInterstitialAd> ad;
            if (state) {
                auto core = weak.lock();
                if (!core) return;
                // The constructor is private, so std::make_shared could not call it.
                ad.reset(new RewardedInterstitialAd(std::move(core), std::move(state)));
            }
            completion(std::move(ad), std::move(error));
        });
}

RewardedInterstitialAd::RewardedInterstitialAd(std::shared_ptr<impl::Core> core, std::shared_ptr<impl::AdState> ad)
    : core_(std::move(core)), ad_(std::move(ad)) {}

// An ad already on screen stays there, and its reward callback lives in the shared state, so it
// still runs.
RewardedInterstitialAd::~RewardedInterstitialAd() { core_->dispose(ad_); }

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onUserEarnedReward) {
    core_->show(ad_, std::move(onUserEarnedReward));
}

const std::string& RewardedInterstitialAd::adUnitId() const { return ad_->adUnitId; }

Event<const AdError&>& RewardedInterstitialAd::onAdFailedToPresent() { return ad_->failedToShowEvent; }
Event<>& RewardedInterstitialAd::onAdDidPresent() { return ad_->presentedEvent; }
Event<>& RewardedInterstitialAd::onAdDidDismiss() { return ad_->closedEvent; }

} // namespace kit::adnet::admob
