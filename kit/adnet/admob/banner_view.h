#pragma once
// A banner view of the first ad network: one rectangle at a screen anchor,
// loaded again and again on the same view.
//
// Owns: its place on the AdScreen. A loaded banner is displayed at once (the
// game never has to call show after a load); hide/show toggle it, moveTo moves
// it, destroy takes its ad away (a later load fills the same view again).
// Callers must not: expect events on the calling thread. Destroying the
// object takes the banner off screen and drops an answer in flight: no event
// of it runs after the destructor returns.
#include "kit/adnet/admob/types.h"
#include "kit/adnet/event.h"

#include <memory>
#include <string>

namespace kit::adnet::admob {

class Network;
namespace impl {
class Core;
struct AdState;
} // namespace impl

class BannerView {
public:
    BannerView(Network& network, std::string adUnitId, AdSize size, BannerAnchor anchor);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Asks for an ad; answers with onAdLoaded or onAdFailedToLoad. A new load
    // replaces one still in flight (only the newest answers).
    void load(const AdRequest& request);
    void show();
    void hide();
    // Takes the ad off screen and forgets it; a load in flight answers nothing.
    void destroy();
    void moveTo(BannerAnchor anchor);

    const std::string& adUnitId() const;
    AdSize size() const;
    BannerAnchor anchor() const;

    Event<>& onAdLoaded();
    Event<const AdError&>& onAdFailedToLoad();

private:
    std::shared_ptr<impl::Core> core_;
    std::shared_ptr<impl::AdState> ad_;
};

} // namespace kit::adnet::admob
