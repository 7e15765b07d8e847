/*
 * Keeps the banners and the single full-screen ad now on screen, together with a clock of play
 * time, under one mutex. Networks add entries through putBanner and present; advance moves the
 * clock and the countdown, and pressClose, pressAd and interrupt act on the ad that is up. Each of
 * these takes the hook it needs out under the lock and calls it once the lock is released, so a
 * hook can call back into this object without deadlock.
 */
#include "kit/adnet/detail/screen_state.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kit::adnet::detail {

std::uint64_t newScreenKey() {
    // Starts at 1, so a new key does not match 0, the default owner of a request or an entry.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

ScreenState::ScreenState(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void ScreenState::putBanner(std::uint64_t key, BannerEntry entry) {
    std::lock_guard lock(mutex_);
    banners_[key] = std::move(entry);
}

void ScreenState::keepPlace(std::optional<BannerEntry> place) {
    std::lock_guard lock(mutex_);
    kept_ = std::move(place);
}

void ScreenState::removeBanner(std::uint64_t key) {
    std::lock_guard lock(mutex_);
    banners_.erase(key);
}

bool ScreenState::present(FullScreenRequest request) {
    std::lock_guard lock(mutex_);
    if (active_) return false;
    // Comes after the busy check, so a refused request does not restart the cap. The clock runs on
    // during the ad: with a 60 s cap and a 5 s countdown, 55 s of the cap are left when the
    // countdown ends.
    if (request.kind == FullScreenKind::Interstitial) lastInterstitial_[request.owner] = playClock_;
    active_ = Active{std::move(request), 0.0, false};
    return true;
}

std::optional<double> ScreenState::secondsSinceInterstitial(OwnerToken owner) const {
    std::lock_guard lock(mutex_);
    const auto it = lastInterstitial_.find(owner);
    if (it == lastInterstitial_.end()) return std::nullopt;
    return playClock_ - it->second;
}

void ScreenState::removeOwner(OwnerToken owner) {
    std::optional<Active> dropped; // its hooks are destroyed outside the lock
    {
        std::lock_guard lock(mutex_);
        std::erase_if(banners_, [&](const auto& kv) { return kv.second.owner == owner; });
        if (active_ && active_->request.owner == owner) {
            // Moving from an optional leaves it holding a value, so the reset is what takes the ad
            // off the screen.
            dropped = std::move(active_);
            active_.reset();
        }
    }
}

void ScreenState::setScreenSize(int width, int height) {
    // A zero or negative size is ignored and the last usable one stays in force.
    if (width <= 0 || height <= 0) return;
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
}

PixelSize ScreenState::screenSize() const {
    std::lock_guard lock(mutex_);
    return {width_, height_};
}

std::vector<BannerOnScreen> ScreenState::banners() const { return placed(false); }
std::vector<BannerOnScreen> ScreenState::bannerPlaces() const { return placed(true); }

// Positions count from the top left corner. On a 1080 x 1920 screen a banner of 320 x 50 pixels
// has right 760 and bottom 1870, so Bottom puts it at x 380, y 1870.
std::vector<BannerOnScreen> ScreenState::placed(bool awaitedToo) const {
    std::lock_guard lock(mutex_);
    std::vector<BannerOnScreen> out;
    out.reserve(banners_.size() + 1);
    // These point into banners_ and kept_, so they hold only while the lock does; the returned
    // entries are copies.
    std::vector<const BannerEntry*> entries;
    for (const auto& [key, e] : banners_)
        if (e.shown || awaitedToo) entries.push_back(&e);
    // The kept place is left out of banners() even when its shown flag is true.
    if (kept_ && awaitedToo) entries.push_back(&*kept_);
    for (const BannerEntry* entry : entries) {
        const BannerEntry& e = *entry;
        BannerOnScreen b;
        b.network = e.network;
        b.anchor = e.anchor;
        b.size = e.size.pixels(width_, height_);
        b.picture = e.picture;
        int right = width_ - b.size.width;
        int bottom = height_ - b.size.height;
        switch (e.anchor) {
        case BannerAnchor::Top: b.x = right / 2; b.y = 0; break;
        case BannerAnchor::Bottom: b.x = right / 2; b.y = bottom; break;
        case BannerAnchor::TopLeft: b.x = 0; b.y = 0; break;
        case BannerAnchor::TopRight: b.x = right; b.y = 0; break;
        case BannerAnchor::BottomLeft: b.x = 0; b.y = bottom; break;
        case BannerAnchor::BottomRight: b.x = right; b.y = bottom; break;
        case BannerAnchor::Center: b.x = right / 2; b.y = bottom / 2; break;
        }
        out.push_back(std::move(b));
    }
    return out;
}

// The caller must hold mutex_. The test of complete is needed because advance stops counting
// elapsed after the countdown: with a countdown of 15 s and a delay of 30 s the button would
// otherwise never appear.
bool ScreenState::closeShown(const Active& a) const {
    return a.complete || a.elapsed >= a.request.closeButtonAfterSeconds;
}

std::optional<FullScreenOnScreen> ScreenState::fullScreen() const {
    std::lock_guard lock(mutex_);
    if (!active_) return std::nullopt;
    const Active& a = *active_;
    FullScreenOnScreen f;
    f.network = a.request.network;
    f.kind = a.request.kind;
    f.rewarded = a.request.kind != FullScreenKind::Interstitial;
    f.secondsRemaining = std::max(0.0, a.request.countdownSeconds - a.elapsed);
    f.countdownComplete = a.complete;
    f.closeButtonShown = closeShown(a);
    f.picture = a.request.picture;
    return f;
}

void ScreenState::advance(double seconds) {
    // A NaN or infinite step would spoil the play clock for good, and a negative one would run it
    // backwards.
    if (!std::isfinite(seconds) || seconds < 0) return;
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        // Added before the early return, so frequency caps also count the time when no ad is up.
        playClock_ += seconds;
        if (!active_ || active_->complete) return;
        active_->elapsed += seconds;
        if (active_->elapsed >= active_->request.countdownSeconds) {
            // Setting this makes later calls return early, so the hook is not run twice. The ad
            // itself stays up until it is closed, interrupted or its owner is removed.
            active_->complete = true;
            hook = active_->request.hooks.countdownComplete;
        }
    }
    if (hook) hook();
}

bool ScreenState::pressClose() {
    std::function<void()> completeHook;
    std::function<void(CloseCause)> closedHook;
    CloseCause cause;
    {
        std::lock_guard lock(mutex_);
        if (!active_ || !closeShown(*active_)) return false;
        Active& a = *active_;
        // A zero-length countdown is complete even before the first advance.
        if (!a.complete && a.elapsed >= a.request.countdownSeconds) {
            a.complete = true;
            completeHook = a.request.hooks.countdownComplete;
        }
        cause = a.complete ? CloseCause::PlayerAfterCountdown : CloseCause::PlayerSkipped;
        // The hooks and the cause must be taken out before the reset, which destroys what a refers
        // to.
        closedHook = std::move(a.request.hooks.closed);
        active_.reset();
    }
    // Completion is reported before the close. The ad is already gone by now, so a hook can
    // present another one.
    if (completeHook) completeHook();
    if (closedHook) closedHook(cause);
    return true;
}

bool ScreenState::pressAd() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        if (!active_) return false;
        // Copied, not moved, because the ad stays up and can be pressed again.
        hook = active_->request.hooks.clicked;
    }
    if (hook) hook();
    return true;
}

// Works whether or not the close button is showing, and reports Interrupted even after a finished
// countdown. It does not run the countdown hook.
bool ScreenState::interrupt() {
    std::function<void(CloseCause)> hook;
    {
        std::lock_guard lock(mutex_);
        if (!active_) return false;
        hook = std::move(active_->request.hooks.closed);
        active_.reset();
    }
    if (hook) hook(CloseCause::Interrupted);
    return true;
}

} // namespace kit::adnet::detail
