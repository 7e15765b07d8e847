#pragma once
// The first ad network (Admob stand-in): the network itself. Create one per
// process, give it the ads configuration and the AdScreen, initialise it,
// then create its ad objects (banner_view.h, interstitial_ad.h,
// rewarded_ad.h, rewarded_interstitial_ad.h) with it.
//
// Owns: the network's worker thread. Every event and callback of the network
// and of its ad objects runs on that thread, after a latency set by the ads
// configuration; post them to the main thread before touching game state.
// Callers must not: block in a callback waiting for the main thread. After
// shutdown() (or destruction) returns no callback runs any more, pending
// answers are dropped and the network's ads leave the AdScreen; ad objects
// may outlive the network (their calls then do nothing).
#include "kit/adnet/ad_screen.h"
#include "kit/adnet/admob/types.h"
#include "kit/adnet/ads_config.h"

#include <functional>
#include <memory>

namespace kit::adnet::admob {

namespace impl {
class Core;
}

class Network {
public:
    Network(const AdsConfig& config, const AdScreen& screen);
    ~Network(); // shutdown()
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Starts the network; onComplete runs once on the network thread after the
    // configured latency (again, at once, for a call after completion).
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool isInitialized() const;

    void shutdown();

private:
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class RewardedInterstitialAd;
    std::shared_ptr<impl::Core> core_;
};

} // namespace kit::adnet::admob
