#pragma once
// Inside of the first ad network stand-in: the state of every ad object, the
// fill / latency decisions and the worker thread that delivers all events.
// The public classes (Network, BannerView, ...) are thin handles on this.
//
// Owns: ad states (shared with the handles and with tasks in flight, so a
// handle may go away while an answer for it is pending), the network's
// generator and its place on the AdScreen.
// Lock order: mutex_ -> screen's mutex -> dispatcher's mutex. deliverMutex_ is
// is taken only around the start and end of a game callback, never inside mutex_.
#include "kit/adnet/admob/types.h"
#include "kit/adnet/ads_config.h"
#include "kit/adnet/detail/dice.h"
#include "kit/adnet/detail/dispatcher.h"
#include "kit/adnet/detail/screen_state.h"
#include "kit/adnet/event.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kit::adnet::admob::impl {

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial };

struct AdState {
    AdState(Format f, std::string id) : format(f), adUnitId(std::move(id)), screenKey(adnet::detail::newScreenKey()) {}

    const Format format;
    const std::string adUnitId;
    const std::uint64_t screenKey;
    // Set when the handle is gone (under Core::deliverMutex_, read anywhere):
    // pending load answers are dropped. An ad on screen still reports its show
    // events (the network holds it while it is shown).
    std::atomic<bool> disposed{false};

    // Guarded by Core::mutex_.
    std::uint64_t loadGeneration = 0; // a load answers only if still the latest
    bool loaded = false;
    PictureId picture;
    AdSize size = AdSize::banner();
    BannerAnchor anchor = BannerAnchor::Bottom;
    bool wantVisible = true;
    bool awaited = false; // a banner view made online, or that asked for an ad, not destroyed since
    std::function<void(const Reward&)> rewardCallback;

    Event<> loadedEvent;
    Event<const AdError&> failedToLoadEvent;
    Event<const AdError&> failedToShowEvent;
    Event<> presentedEvent;
    Event<const Reward&> earnedRewardEvent;
    Event<> closedEvent;
};

class Core : public std::enable_shared_from_this<Core> {
public:
    Core(const AdsConfig& config, const AdScreen& screen);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void shutdown();
    void initialize(std::function<void(const InitializationStatus&)> done);
    bool isInitialized() const;

    std::shared_ptr<AdState> createAd(Format format, std::string adUnitId);
    std::shared_ptr<AdState> createBanner(std::string adUnitId, AdSize size, BannerAnchor anchor);

    void load(const std::shared_ptr<AdState>& ad);
    bool isLoaded(const AdState& ad) const;
    void show(const std::shared_ptr<AdState>& ad, std::function<void(const Reward&)> rewardCallback);
    void dispose(const std::shared_ptr<AdState>& ad);

    void setBannerVisible(const std::shared_ptr<AdState>& ad, bool visible);
    void moveBanner(const std::shared_ptr<AdState>& ad, BannerAnchor anchor);
    void destroyBanner(const std::shared_ptr<AdState>& ad);
    BannerAnchor bannerAnchor(const AdState& ad) const;

    using RewardedInterstitialLoaded = std::function<void(std::shared_ptr<AdState>, std::optional<AdError>)>;
    void loadRewardedInterstitial(std::string adUnitId, RewardedInterstitialLoaded done);

private:
    const AdKindConfig& kindConfig(Format format) const;
    std::optional<AdError> decideFill(Format format, const std::string& adUnitId, bool reachable); // mutex_ held
    PictureId pickPicture(const AdState& ad);                                                      // mutex_ held
    void syncBanner(const AdState& ad);                                                            // mutex_ held
    void finishLoad(const std::shared_ptr<AdState>& ad, std::uint64_t generation);
    adnet::detail::FullScreenHooks makeHooks(const std::shared_ptr<AdState>& ad);
    void countdownComplete(const std::shared_ptr<AdState>& ad);

    // Runs a game callback on the worker; skipped when `ad` is set and disposed.
    // While it runs, dispose() of that ad waits for it.
    template <class F>
    void deliver(const AdState* ad, F&& call) {
        {
            std::lock_guard lock(deliverMutex_);
            if (ad && ad->disposed) return;
            delivering_ = ad;
        }
        DeliveryEnd end{*this};
        call();
    }
    struct DeliveryEnd {
        Core& core;
        ~DeliveryEnd();
    };

    const AdsConfig config_;
    const std::shared_ptr<adnet::detail::ScreenState> screen_;
    const adnet::detail::OwnerToken owner_;
    mutable std::mutex mutex_;
    adnet::detail::Dice dice_;
    bool initialized_ = false;
    bool shutDown_ = false;
    std::mutex deliverMutex_;
    std::condition_variable deliveryDone_;
    const AdState* delivering_ = nullptr; // the ad whose callback runs now (guarded by deliverMutex_)
    adnet::detail::Dispatcher dispatcher_; // last: stopped first
};

} // namespace kit::adnet::admob::impl
