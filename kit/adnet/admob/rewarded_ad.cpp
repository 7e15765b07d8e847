/*
 * Forwards a rewarded video to the network's shared Core and exposes the events stored in the ad's
 * shared state. The reward comes through an event here, unlike the rewarded interstitial's
 * callback.
 */
#include "kit/adnet/admob/rewarded_ad.h"

#include "kit/adnet/admob/core.h"
#include "kit/adnet/admob/network.h"

namespace kit::adnet::admob {

RewardedAd::RewardedAd(Network& network, std::string adUnitId)
    : core_(network.core_), ad_(core_->createAd(impl::Format::Rewarded, std::move(adUnitId))) {}

// Waits for a load callback of this ad that is running on the worker, unless called from that
// thread.
RewardedAd::~RewardedAd() { core_->dispose(ad_); }

void RewardedAd::load(const AdRequest&) { core_->load(ad_); }
bool RewardedAd::isLoaded() const { return core_->isLoaded(*ad_); }
// No callback is passed: Core emits earnedRewardEvent for this format.
void RewardedAd::show() { core_->show(ad_, nullptr); }
const std::string& RewardedAd::adUnitId() const { return ad_->adUnitId; }

Event<>& RewardedAd::onAdLoaded() { return ad_->loadedEvent; }
Event<const AdError&>& RewardedAd::onAdFailedToLoad() { return ad_->failedToLoadEvent; }
Event<const AdError&>& RewardedAd::onAdFailedToShow() { return ad_->failedToShowEvent; }
Event<const Reward&>& RewardedAd::onUserEarnedReward() { return ad_->earnedRewardEvent; }
Event<>& RewardedAd::onAdClosed() { return ad_->closedEvent; }

} // namespace kit::adnet::admob
