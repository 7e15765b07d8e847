#pragma once
// A rewarded interstitial of the first ad network. It is not constructed by
// the game: load() hands a loaded one to its completion, and show(callback)
// presents it once.
//
// Owns: its loaded ad. After show: onAdDidPresent (or onAdFailedToPresent,
// which keeps it showable); the reward callback runs when the countdown on
// the AdScreen has run out; onAdDidDismiss when the player closes it.
// Callers may drop their reference once it is presented: the network keeps
// the ad while it is on screen and still delivers the reward and dismissed.
// Callers must not: expect the completion or events on the calling thread.
#include "kit/adnet/admob/types.h"
#include "kit/adnet/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::adnet::admob {

class Network;
namespace impl {
class Core;
struct AdState;
} // namespace impl

class RewardedInterstitialAd {
public:
    // Exactly one of ad and error is set.
    using LoadCompletion =
        std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

    static void load(Network& network, std::string adUnitId, const AdRequest& request, LoadCompletion completion);

    ~RewardedInterstitialAd();
    RewardedInterstitialAd(const RewardedInterstitialAd&) = delete;
    RewardedInterstitialAd& operator=(const RewardedInterstitialAd&) = delete;

    void show(std::function<void(const Reward&)> onUserEarnedReward);

    const std::string& adUnitId() const;

    Event<const AdError&>& onAdFailedToPresent();
    Event<>& onAdDidPresent();
    Event<>& onAdDidDismiss();

private:
    RewardedInterstitialAd(std::shared_ptr<impl::Core> core, std::shared_ptr<impl::AdState> ad);
    std::shared_ptr<impl::Core> core_;
    std::shared_ptr<impl::AdState> ad_;
};

} // namespace kit::adnet::admob
