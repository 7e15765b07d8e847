#pragma once
// The networks' side of the ad screen: they put banners up and take them
// down, and present full-screen ads with hooks that the player's actions
// fire. Shared by the AdScreen and the networks, so either may go first.
//
// Owns: the on-screen entries, behind one mutex. Hooks are called after the
// mutex is released, on the thread that drove the change (the main thread).
// Callers must not: do slow work in a hook (post it to the network's thread).
#include "kit/adnet/ad_screen.h"
#include "kit/adnet/ads_config.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace kit::adnet::detail {

// Identifies one network instance's entries on the screen.
using OwnerToken = std::uint64_t;
// A fresh process-wide number for owner tokens and banner keys.
std::uint64_t newScreenKey();

enum class CloseCause { PlayerAfterCountdown, PlayerSkipped, Interrupted };

struct FullScreenHooks {
    std::function<void()> countdownComplete;
    std::function<void()> clicked;
    std::function<void(CloseCause)> closed;
};

struct FullScreenRequest {
    OwnerToken owner = 0;
    AdNetworkId network = AdNetworkId::Admob;
    FullScreenKind kind = FullScreenKind::Interstitial;
    double countdownSeconds = 0.0;
    double closeButtonAfterSeconds = 0.0;
    PictureId picture;
    FullScreenHooks hooks;
};

struct BannerEntry {
    OwnerToken owner = 0;
    AdNetworkId network = AdNetworkId::Admob;
    AdSize size = AdSize::banner();
    BannerAnchor anchor = BannerAnchor::Bottom;
    PictureId picture;
    // False while the view waits for its ad: its place is kept (the layout
    // around it is final) but nothing is drawn there yet.
    bool shown = true;
};

class ScreenState {
public:
    ScreenState(int width, int height);

    // Network side.
    void putBanner(std::uint64_t key, BannerEntry entry); // adds or replaces
    void removeBanner(std::uint64_t key);
    bool present(FullScreenRequest request); // false when a full-screen ad is already up
    void removeOwner(OwnerToken owner);      // a network shut down: its entries go, no hooks run
    // Seconds of play (the time advance() was given) since `owner` last
    // presented an interstitial; nullopt when it never has. For frequency caps.
    std::optional<double> secondsSinceInterstitial(OwnerToken owner) const;

    // Game side (AdScreen::keepBannerPlace).
    void keepPlace(std::optional<BannerEntry> place);

    // Player side (AdScreen).
    void setScreenSize(int width, int height);
    PixelSize screenSize() const;
    std::vector<BannerOnScreen> banners() const;      // the shown ones
    std::vector<BannerOnScreen> bannerPlaces() const; // shown and awaited
    std::optional<FullScreenOnScreen> fullScreen() const;
    void advance(double seconds);
    bool pressClose();
    bool pressAd();
    bool interrupt();

private:
    struct Active {
        FullScreenRequest request;
        double elapsed = 0.0;
        bool complete = false;
    };
    bool closeShown(const Active& a) const;
    std::vector<BannerOnScreen> placed(bool awaitedToo) const;
    bool closeWith(CloseCause cause);

    mutable std::mutex mutex_;
    int width_;
    int height_;
    std::map<std::uint64_t, BannerEntry> banners_;
    std::optional<BannerEntry> kept_; // where the game says its banner will be
    std::optional<Active> active_;
    double playClock_ = 0.0;                       // every second advance() was given
    std::map<OwnerToken, double> lastInterstitial_; // playClock_ at each owner's last interstitial
};

// Whether `kind`'s frequency cap turns a load by `owner` into a no-fill now.
inline bool capped(const AdKindConfig& kind, const ScreenState& screen, OwnerToken owner) {
    if (kind.frequencyCapSeconds <= 0) return false;
    const std::optional<double> since = screen.secondsSinceInterstitial(owner);
    return since && *since < kind.frequencyCapSeconds;
}

} // namespace kit::adnet::detail
