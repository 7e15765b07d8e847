/*
 * Runs the ad network behind its public handles: each load, show or initialise call makes its
 * decision under mutex_, then posts a task to the dispatcher, whose worker thread hands the answer
 * to the game through deliver(). Loads carry a generation number, so only the latest one may
 * answer. Game callbacks run with mutex_ released and may therefore call back into Core. Banners
 * are pushed to the shared screen by syncBanner() after a change of state, while full-screen ads
 * are presented by show() and report back through hooks that post to the same worker.
 */
#include "kit/adnet/admob/core.h"

#include "kit/adnet/reachability.h"

namespace kit::adnet::admob::impl {

namespace {
using adnet::detail::EventAccess;
using std::chrono::milliseconds;

constexpr std::uint64_t kDiceStream = 1; // the second network uses another stream of the same seed

// Test ids are matched per format: the banner test id used for an interstitial gets no special
// treatment and goes through the ordinary fill draw.
std::string_view testIdFor(Format format) {
    switch (format) {
    case Format::Banner: return kTestBannerAdUnitId;
    case Format::Interstitial: return kTestInterstitialAdUnitId;
    case Format::Rewarded: return kTestRewardedAdUnitId;
    case Format::RewardedInterstitial: return kTestRewardedInterstitialAdUnitId;
    }
    return {};
}

FullScreenKind screenKind(Format format) {
    switch (format) {
    case Format::Rewarded: return FullScreenKind::RewardedVideo;
    case Format::RewardedInterstitial: return FullScreenKind::RewardedInterstitial;
    default: return FullScreenKind::Interstitial;
    }
}
} // namespace

// owner_ is a fresh key that marks everything this network puts on the screen, so shutdown() can
// remove exactly that and leave other owners' ads alone.
Core::Core(const AdsConfig& config, const AdScreen& screen)
    : config_(config),
      screen_(adnet::detail::screenStateOf(screen)),
      owner_(adnet::detail::newScreenKey()),
      dice_(config.seed, kDiceStream),
      dispatcher_("adnet-admob") {}

Core::~Core() { shutdown(); }

// The flag goes up first, so later loads and shows return early and syncBanner() can no longer put
// a banner up; removeOwner() then clears what was already there. mutex_ is released before the
// dispatcher stops because worker tasks take it. Network and the destructor both call this, so it
// has to stand being run more than once.
void Core::shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
    }
    dispatcher_.shutdown();
    screen_->removeOwner(owner_);
}

// Returns a reference into config_, which is const for the life of Core, so callers may read it
// without mutex_, as countdownComplete() does.
const AdKindConfig& Core::kindConfig(Format format) const {
    switch (format) {
    case Format::Banner: return config_.admob.banner;
    case Format::Interstitial: return config_.admob.interstitial;
    case Format::Rewarded: return config_.admob.rewarded;
    case Format::RewardedInterstitial: return config_.admob.rewardedInterstitial;
    }
    return config_.admob.banner;
}

// ---- initialisation ----------------------------------------------------------

void Core::initialize(std::function<void(const InitializationStatus&)> done) {
    milliseconds delay{0};
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        // Once initialised, the delay stays 0 and a repeated call is answered without a latency
        // draw. Two calls made before completion each draw their own latency and each get their
        // callback.
        if (!initialized_) delay = dice_.latency(config_.admob.init.latency);
    }
    dispatcher_.post(delay, [self = shared_from_this(), done = std::move(done)] {
        {
            std::lock_guard lock(self->mutex_);
            // Set before the callback runs, so isInitialized() is already true inside it.
            self->initialized_ = true;
        }
        self->deliver(nullptr, [&] {
            if (done) done(InitializationStatus{});
        });
    });
}

// Informational only: load() and show() do not check it and work before initialisation has
// finished.
bool Core::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// ---- ad objects and loading --------------------------------------------------

std::shared_ptr<AdState> Core::createAd(Format format, std::string adUnitId) {
    return std::make_shared<AdState>(format, std::move(adUnitId));
}

std::shared_ptr<AdState> Core::createBanner(std::string adUnitId, AdSize size, BannerAnchor anchor) {
    auto ad = std::make_shared<AdState>(Format::Banner, std::move(adUnitId));
    ad->size = size;
    ad->anchor = anchor;
    // A view made while the device is online will show an ad: its place is
    // kept from now on, before its first load is even asked for.
    const bool reachable = internetReachable(config_); // may read a file: outside the lock
    // The new ad is not shared yet, but syncBanner() also reads shutDown_, which needs the lock.
    std::lock_guard lock(mutex_);
    ad->awaited = reachable && !ad->adUnitId.empty();
    syncBanner(*ad);
    return ad;
}

// Returns the reason for refusal, or nullopt for a fill. The order matters: a test id skips only
// the random draw at the end, so it still fails when offline, and an interstitial test id still
// respects the frequency cap. The cap applies to plain interstitials, not to rewarded ones.
std::optional<AdError> Core::decideFill(Format format, const std::string& adUnitId, bool reachable) {
    if (adUnitId.empty()) return AdError{ErrorCode::InvalidRequest, "The ad unit id is empty."};
    if (!reachable) return AdError{ErrorCode::NetworkError, "Network error: the device has no internet route."};
    if (format == Format::Interstitial && adnet::detail::capped(config_.admob.interstitial, *screen_, owner_))
        return AdError{ErrorCode::NoFill, "No fill: an interstitial was shown too recently (frequency cap)."};
    if (adUnitId == testIdFor(format)) return std::nullopt;
    if (!dice_.fills(kindConfig(format).fill)) return AdError{ErrorCode::NoFill, "No fill: the network had no ad to show."};
    return std::nullopt;
}

// Both rewarded formats share one picture pool; a banner's pool depends on its size.
PictureId Core::pickPicture(const AdState& ad) {
    const HouseAds& h = config_.houseAds;
    switch (ad.format) {
    case Format::Banner: return dice_.picture(ad.size.isMediumRectangle() ? h.mediumRectangle : h.banner);
    case Format::Interstitial: return dice_.picture(h.interstitial);
    default: return dice_.picture(h.rewarded);
    }
}

// Does not clear loaded, so an ad from an earlier load can still be shown until the new answer
// arrives.
void Core::load(const std::shared_ptr<AdState>& ad) {
    milliseconds delay;
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_ || ad->disposed) return;
        // Two loads in a row take generations 1 and 2. Whichever delay ends first, the task
        // holding 1 finds 2 in the ad and returns without an event; only the second load answers.
        generation = ++ad->loadGeneration;
        delay = dice_.latency(kindConfig(ad->format).latency);
        if (ad->format == Format::Banner) {
            ad->awaited = true;
            syncBanner(*ad);
        }
    }
    dispatcher_.post(delay, [self = shared_from_this(), ad, generation] { self->finishLoad(ad, generation); });
}

void Core::finishLoad(const std::shared_ptr<AdState>& ad, std::uint64_t generation) {
    const bool reachable = internetReachable(config_); // may read a file: outside the lock
    std::optional<AdError> error;
    {
        std::lock_guard lock(mutex_);
        if (ad->loadGeneration != generation) return; // superseded, destroyed or disposed
        error = decideFill(ad->format, ad->adUnitId, reachable);
        // A failed reload also drops the ad that an earlier load had left ready.
        ad->loaded = !error;
        // Offline, no ad will come until the game asks again: give the place back.
        if (error && error->code == ErrorCode::NetworkError) ad->awaited = false;
        if (!error) {
            ad->picture = pickPicture(*ad);
            ad->wantVisible = true; // a banner view is displayed as soon as it has loaded
        }
        if (ad->format == Format::Banner) syncBanner(*ad);
    }
    // Passing the ad makes deliver() check disposed again, which covers a dispose() that slips in
    // after mutex_ was released above.
    deliver(ad.get(), [&] {
        if (error) EventAccess::emit(ad->failedToLoadEvent, *error);
        else EventAccess::emit(ad->loadedEvent);
    });
}

// After shutdown this is false even though the ad's own flag may still be set.
bool Core::isLoaded(const AdState& ad) const {
    std::lock_guard lock(mutex_);
    return ad.loaded && !shutDown_;
}

// Ends the handle's interest in the ad in three steps: cancel pending loads, wait out a running
// load callback, take a banner off the screen. A full-screen ad already showing is left alone,
// since its hooks keep the state alive and its events are delivered without the disposed check.
void Core::dispose(const std::shared_ptr<AdState>& ad) {
    {
        std::lock_guard lock(mutex_);
        ++ad->loadGeneration; // answers in flight find a newer generation and drop themselves
    }
    std::unique_lock lock(deliverMutex_);
    ad->disposed = true;
    // A callback of this very ad may be running now: wait for it, so none
    // reaches the game after the handle is gone (unless we are inside it).
    if (!dispatcher_.onWorkerThread()) deliveryDone_.wait(lock, [&] { return delivering_ != ad.get(); });
    // Released before mutex_ is taken, so the two are not held together.
    lock.unlock();
    if (ad->format == Format::Banner) {
        std::lock_guard stateLock(mutex_);
        syncBanner(*ad);
    }
}

// Being a destructor, it clears delivering_ even when the game callback throws; otherwise a
// dispose() of that ad would wait forever. More than one thread may be waiting, hence notify_all.
Core::DeliveryEnd::~DeliveryEnd() {
    {
        std::lock_guard lock(core.deliverMutex_);
        core.delivering_ = nullptr;
    }
    core.deliveryDone_.notify_all();
}

// ---- full-screen ads ---------------------------------------------------------

adnet::detail::FullScreenHooks Core::makeHooks(const std::shared_ptr<AdState>& ad) {
    // Weak: the screen must not keep a shut-down network alive.
    std::weak_ptr<Core> weak = weak_from_this();
    adnet::detail::FullScreenHooks hooks;
    hooks.countdownComplete = [weak, ad] {
        if (auto self = weak.lock()) self->dispatcher_.post(milliseconds(0), [self, ad] { self->countdownComplete(ad); });
    };
    hooks.closed = [weak, ad](adnet::detail::CloseCause) {
        if (auto self = weak.lock())
            self->dispatcher_.post(milliseconds(0), [self, ad] {
                self->deliver(nullptr, [&] { EventAccess::emit(ad->closedEvent); });
            });
    };
    return hooks;
}

// Rewarded ads report through their event, rewarded interstitials through the callback given to
// show(). The callback is copied under mutex_ and called after its release.
void Core::countdownComplete(const std::shared_ptr<AdState>& ad) {
    if (ad->format == Format::Interstitial) return;
    const AdKindConfig& k = kindConfig(ad->format);
    Reward reward{k.rewardType, k.rewardAmount};
    std::function<void(const Reward&)> callback;
    {
        std::lock_guard lock(mutex_);
        callback = ad->rewardCallback;
    }
    deliver(nullptr, [&] {
        if (ad->format == Format::Rewarded) EventAccess::emit(ad->earnedRewardEvent, reward);
        else if (callback) callback(reward);
    });
}

// The outcome is posted to the worker for success and failure alike, so the caller's thread sees
// no event.
void Core::show(const std::shared_ptr<AdState>& ad, std::function<void(const Reward&)> rewardCallback) {
    std::optional<AdError> error;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        const AdKindConfig& k = kindConfig(ad->format);
        if (!ad->loaded) {
            error = AdError{ErrorCode::AdNotReady, "The ad is not ready: load it and wait for its loaded event."};
        } else if (k.failShow) {
            error = AdError{ErrorCode::ShowFailed, "The ad failed to show (forced by the ads configuration)."};
        } else {
            // A second show() without a new load stops at the loaded check above, so it cannot
            // replace the callback of the ad on screen.
            ad->rewardCallback = std::move(rewardCallback);
            adnet::detail::FullScreenRequest request{owner_,
                                                     AdNetworkId::Admob,
                                                     screenKind(ad->format),
                                                     k.countdownSeconds,
                                                     k.closeButtonAfterSeconds,
                                                     ad->picture,
                                                     makeHooks(ad)};
            // Cleared only when the screen accepts the ad; after a refusal the same ad can be
            // shown again without a load.
            if (screen_->present(std::move(request))) ad->loaded = false; // one ad, one show
            else error = AdError{ErrorCode::AdAlreadyShowing, "Another full-screen ad is on screen."};
        }
    }
    dispatcher_.post(milliseconds(0), [self = shared_from_this(), ad, error] {
        self->deliver(nullptr, [&] {
            if (error) EventAccess::emit(ad->failedToShowEvent, *error);
            else EventAccess::emit(ad->presentedEvent);
        });
    });
}

// ---- banners -----------------------------------------------------------------

// A banner view holds its place on the screen from when it is made (online)
// or asks for an ad until it is destroyed, hidden or finds no network, shown
// or not, so the game's layout does not move when the ad arrives (or when a
// no-fill leaves it waiting for the next try).
void Core::syncBanner(const AdState& ad) {
    const bool live = ad.wantVisible && !ad.disposed && !shutDown_;
    if (live && (ad.loaded || ad.awaited))
        screen_->putBanner(ad.screenKey, {owner_, AdNetworkId::Admob, ad.size, ad.anchor, ad.picture, ad.loaded});
    else
        screen_->removeBanner(ad.screenKey);
}

// Hiding keeps loaded and picture, so showing again brings back the same ad without a load.
void Core::setBannerVisible(const std::shared_ptr<AdState>& ad, bool visible) {
    std::lock_guard lock(mutex_);
    ad->wantVisible = visible;
    syncBanner(*ad);
}

// For a hidden banner this only stores the anchor, which is used when it is next put on screen.
void Core::moveBanner(const std::shared_ptr<AdState>& ad, BannerAnchor anchor) {
    std::lock_guard lock(mutex_);
    ad->anchor = anchor;
    syncBanner(*ad);
}

// Unlike dispose(), this leaves disposed unset, so a later load() brings the banner back.
void Core::destroyBanner(const std::shared_ptr<AdState>& ad) {
    std::lock_guard lock(mutex_);
    ++ad->loadGeneration; // a load in flight answers nothing
    ad->loaded = false;
    ad->awaited = false;
    syncBanner(*ad);
}

BannerAnchor Core::bannerAnchor(const AdState& ad) const {
    std::lock_guard lock(mutex_);
    return ad.anchor;
}

// ---- rewarded interstitial loading -------------------------------------------

void Core::loadRewardedInterstitial(std::string adUnitId, RewardedInterstitialLoaded done) {
    milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        delay = dice_.latency(config_.admob.rewardedInterstitial.latency);
    }
    dispatcher_.post(delay, [self = shared_from_this(), id = std::move(adUnitId), done = std::move(done)] {
        const bool reachable = internetReachable(self->config_);
        std::shared_ptr<AdState> ad;
        std::optional<AdError> error;
        {
            std::lock_guard lock(self->mutex_);
            error = self->decideFill(Format::RewardedInterstitial, id, reachable);
            if (!error) {
                ad = std::make_shared<AdState>(Format::RewardedInterstitial, id);
                // The ad is born loaded, so show() accepts it straight from the completion.
                ad->loaded = true;
                ad->picture = self->pickPicture(*ad);
            }
        }
        self->deliver(nullptr, [&] {
            if (done) done(ad, error);
        });
    });
}

} // namespace kit::adnet::admob::impl
