#pragma once
// A rewarded video of the first ad network. The game makes a new object for
// each ad it wants (one object, one show).
//
// Owns: its loaded ad. Showing uses it up; onUserEarnedReward runs only when
// the countdown on the AdScreen has run out, and onAdClosed when the player
// closes it. Closing before the end is a skip: no reward event.
// Callers must not: expect events on the calling thread. Destroying the object
// drops a load answer in flight; an ad already on screen still reports its
// reward and closed events.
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

class RewardedAd {
public:
    RewardedAd(Network& network, std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    void load(const AdRequest& request);
    bool isLoaded() const;
    void show();

    const std::string& adUnitId() const;

    Event<>& onAdLoaded();
    Event<const AdError&>& onAdFailedToLoad();
    Event<const AdError&>& onAdFailedToShow();
    Event<const Reward&>& onUserEarnedReward();
    Event<>& onAdClosed();

private:
    std::shared_ptr<impl::Core> core_;
    std::shared_ptr<impl::AdState> ad_;
};

} // namespace kit::adnet::admob
