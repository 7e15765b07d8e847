/*
 * Forwards a game-held interstitial to the network's shared Core, which keeps the logic, while
 * this handle and any pending tasks share the ad's state. Events are returned by reference from
 * that state.
 */
#include "kit/adnet/admob/interstitial_ad.h"

#include "kit/adnet/admob/core.h"
#include "kit/adnet/admob/network.h"

namespace kit::adnet::admob {

// ad_ is created through core_, so core_ must stay declared first.
InterstitialAd::InterstitialAd(Network& network, std::string adUnitId)
    : core_(network.core_), ad_(core_->createAd(impl::Format::Interstitial, std::move(adUnitId))) {}

InterstitialAd::~InterstitialAd() { core_->dispose(ad_); }

void InterstitialAd::load(const AdRequest&) { core_->load(ad_); }
bool InterstitialAd::isLoaded() const { return core_->isLoaded(*ad_); }
// Passes no reward callback, since interstitials earn none.
void InterstitialAd::show() { core_->show(ad_, nullptr); }
const std::string& InterstitialAd::adUnitId() const { return ad_->adUnitId; }

Event<>& InterstitialAd::onAdLoaded() { return ad_->loadedEvent; }
Event<const AdError&>& InterstitialAd::onAdFailedToLoad() { return ad_->failedToLoadEvent; }
Event<const AdError&>& InterstitialAd::onAdFailedToShow() { return ad_->failedToShowEvent; }
Event<>& InterstitialAd::onAdClosed() { return ad_->closedEvent; }

} // namespace kit::adnet::admob
