/*
 * A thin handle over the network's Core and one AdState: actions go through the core, while the
 * events belong to the state. Sharing ownership of the core keeps it alive for the destructor's
 * dispose().
 */
#include "kit/adnet/admob/banner_view.h"

#include "kit/adnet/admob/core.h"
#include "kit/adnet/admob/network.h"

namespace kit::adnet::admob {

// core_ must stay declared before ad_, since ad_ is made through it.
BannerView::BannerView(Network& network, std::string adUnitId, AdSize size, BannerAnchor anchor)
    : core_(network.core_), ad_(core_->createBanner(std::move(adUnitId), size, anchor)) {}

BannerView::~BannerView() { core_->dispose(ad_); }

void BannerView::load(const AdRequest&) { core_->load(ad_); }
void BannerView::show() { core_->setBannerVisible(ad_, true); }
void BannerView::hide() { core_->setBannerVisible(ad_, false); }
void BannerView::destroy() { core_->destroyBanner(ad_); }
void BannerView::moveTo(BannerAnchor anchor) { core_->moveBanner(ad_, anchor); }

const std::string& BannerView::adUnitId() const { return ad_->adUnitId; }
AdSize BannerView::size() const { return ad_->size; }
// Asked of the core, unlike the id and size, because moveTo() can change it after construction.
BannerAnchor BannerView::anchor() const { return core_->bannerAnchor(*ad_); }

Event<>& BannerView::onAdLoaded() { return ad_->loadedEvent; }
Event<const AdError&>& BannerView::onAdFailedToLoad() { return ad_->failedToLoadEvent; }

} // namespace kit::adnet::admob
