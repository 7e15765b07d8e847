#pragma once
// A full-screen interstitial of the first ad network. One object can be
// loaded, shown and loaded again for the whole process.
//
// Owns: its loaded ad. Showing uses it up (isLoaded() is false from the show
// on); the ad stays on the AdScreen until the player closes it, then
// onAdClosed runs. A failed show (onAdFailedToShow) keeps the ad loaded.
// Callers must not: expect events on the calling thread. Destroying the object
// drops a load answer in flight; an ad already on screen still reports closed.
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

class InterstitialAd {
public:
    InterstitialAd(Network& network, std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void load(const AdRequest& request);
    bool isLoaded() const;
    void show();

    const std::string& adUnitId() const;

    Event<>& onAdLoaded();
    Event<const AdError&>& onAdFailedToLoad();
    Event<const AdError&>& onAdFailedToShow();
    Event<>& onAdClosed();

private:
    std::shared_ptr<impl::Core> core_;
    std::shared_ptr<impl::AdState> ad_;
};

} // namespace kit::adnet::admob
