#pragma once
// What the player sees of the ads, as state: the banners on screen and at most
// one full-screen ad (interstitial or rewarded) with its countdown and close
// button. The renderer draws from it; tests read it headless.
//
// Owns: nothing of the networks. One AdScreen per process is shared by both
// networks (pass it to each network's constructor); it may be destroyed
// before or after them.
// Callers must not: call advance/pressClose/pressAd/interrupt from a network
// callback expecting the resulting events at once: like every network event
// they arrive later, on the network's thread. Countdown time is unscaled: pass
// real frame seconds, not the game's scaled time.
#include "kit/adnet/screen_types.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::adnet {

class AdScreen;
namespace detail {
class ScreenState;
std::shared_ptr<ScreenState> screenStateOf(const AdScreen& screen);
} // namespace detail

struct BannerOnScreen {
    AdNetworkId network = AdNetworkId::Admob;
    BannerAnchor anchor = BannerAnchor::Bottom;
    int x = 0; // top-left corner in pixels, y growing downwards
    int y = 0;
    PixelSize size;
    PictureId picture;
};

struct FullScreenOnScreen {
    AdNetworkId network = AdNetworkId::Admob;
    FullScreenKind kind = FullScreenKind::Interstitial;
    bool rewarded = false;
    double secondsRemaining = 0.0;
    bool countdownComplete = false;
    bool closeButtonShown = false;
    PictureId picture;
};

class AdScreen {
public:
    explicit AdScreen(int widthPx = 1920, int heightPx = 1080);
    ~AdScreen();
    AdScreen(const AdScreen&) = delete;
    AdScreen& operator=(const AdScreen&) = delete;

    // The window size banners are laid out in; ignored unless both are positive.
    void setScreenSize(int widthPx, int heightPx);
    PixelSize screenSize() const;

    // Visible banners, oldest first.
    std::vector<BannerOnScreen> banners() const;
    // Where banners are or will be: the visible ones and the places of banner
    // views waiting for their ad (made while online, a load in flight, or a
    // retry after a no-fill; not after a load failed for want of a network),
    // each where it will show. The game's layout keeps clear of these, so
    // nothing moves when an ad arrives.
    std::vector<BannerOnScreen> bannerPlaces() const;
    // The game's own word for where its banner will be (its ad manager's
    // settings), kept until changed or cleared and listed by bannerPlaces():
    // the screens then lay out around it from the game's first frame, before
    // any network has made the banner view.
    void keepBannerPlace(AdSize size, BannerAnchor anchor);
    void clearBannerPlace();
    std::optional<FullScreenOnScreen> fullScreen() const;
    // True while a full-screen ad is up: the game under it takes no input.
    bool blocksInput() const;

    // Runs the full-screen ad's countdown by real (unscaled) seconds; negative
    // or non-finite values are ignored. Reaching zero earns a rewarded ad's reward.
    void advance(double unscaledSeconds);
    // The player presses the close button: false when no ad is up or the
    // button is not shown yet. Closing before the countdown ends is a skip.
    bool pressClose();
    // The player taps the full-screen ad (the second network reports a click).
    bool pressAd();
    // The ad is taken down without the player's choice (the game is quitting):
    // no reward; the second network reports the completion as unknown.
    bool interrupt();

private:
    friend std::shared_ptr<detail::ScreenState> detail::screenStateOf(const AdScreen& screen);
    std::shared_ptr<detail::ScreenState> state_;
};

} // namespace kit::adnet
