/*
 * Forwards each call to a shared ScreenState, which holds the banners, the full-screen ad and its
 * countdown. Code that obtains the state through screenStateOf() becomes a co-owner, so the state
 * can outlive the AdScreen itself.
 */
#include "kit/adnet/ad_screen.h"

#include "kit/adnet/detail/screen_state.h"

namespace kit::adnet {

namespace detail {
std::shared_ptr<ScreenState> screenStateOf(const AdScreen& screen) { return screen.state_; }
} // namespace detail

AdScreen::AdScreen(int widthPx, int heightPx) : state_(std::make_shared<detail::ScreenState>(widthPx, heightPx)) {}
AdScreen::~AdScreen() = default;

void AdScreen::setScreenSize(int widthPx, int heightPx) { state_->setScreenSize(widthPx, heightPx); }
PixelSize AdScreen::screenSize() const { return state_->screenSize(); }
std::vector<BannerOnScreen> AdScreen::banners() const { return state_->banners(); }
std::vector<BannerOnScreen> AdScreen::bannerPlaces() const { return state_->bannerPlaces(); }
// The place goes in as an entry that is not shown, so it reserves room without being a visible
// banner; clearBannerPlace() empties it through the same call.
void AdScreen::keepBannerPlace(AdSize size, BannerAnchor anchor) {
    detail::BannerEntry place;
    place.size = size;
    place.anchor = anchor;
    place.shown = false;
    state_->keepPlace(place);
}
void AdScreen::clearBannerPlace() { state_->keepPlace(std::nullopt); }
std::optional<FullScreenOnScreen> AdScreen::fullScreen() const { return state_->fullScreen(); }
// Derived from the ad itself rather than a separate flag, so input opens again as soon as the ad
// is gone.
bool AdScreen::blocksInput() const { return state_->fullScreen().has_value(); }
void AdScreen::advance(double unscaledSeconds) { state_->advance(unscaledSeconds); }
bool AdScreen::pressClose() { return state_->pressClose(); }
bool AdScreen::pressAd() { return state_->pressAd(); }
bool AdScreen::interrupt() { return state_->interrupt(); }

} // namespace kit::adnet
