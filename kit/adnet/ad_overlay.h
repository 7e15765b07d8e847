#pragma once
// Puts the ad networks' screen on the game's screen: banners at their anchors
// above the game's own widgets, and a full-screen ad with its countdown and
// close button over everything. While a full-screen ad is up, the game takes
// no input (the engine's input gate is closed); the overlay itself reads the
// real input to press the close button or the ad; the back key (Escape)
// closes the ad once its close button is shown, as on a phone.
//
// Each frame it reserves the banners' strips as the user interface's safe
// insets: a banner at a top anchor takes the top strip, one at a bottom
// anchor the bottom strip, so the game's widgets lay out around it. The
// strip is kept from the moment the banner view is made (AdScreen::
// bannerPlaces), so a screen does not shift when its banner arrives. A
// centred banner sits over the middle of the screen: no strip can keep it
// clear of the widgets, so it reserves nothing.
//
// The ad is drawn by the immediate GUI, but it has widget objects too, so that
// replay scripts and tests find it by name like any widget: "AdScreen" covers
// the window while a full-screen ad is up (a click meant for the game under it
// is seen to be covered), and "AdCloseButton" sits where its close button is
// while that is shown (`click AdCloseButton`). Both are invisible and live
// under the overlay's object, on a canvas above every other.
//
// Install once, after the ad platform, the input and the UI system.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"
#include "kit/adnet/ad_screen.h"

namespace engine {
class World;
}

namespace kit::adnet {

class AdPlatform;

class AdOverlay : public engine::Component {
public:
    static constexpr const char* kScreenName = "AdScreen";
    static constexpr const char* kCloseButtonName = "AdCloseButton";

    void awake() override;
    void lateUpdate() override;
    void onGUI() override;
    void setPlatform(AdPlatform* platform) { platform_ = platform; }

    // Where the close button of a full-screen ad sits on a screen of this size.
    static void closeButtonRect(int screenW, int screenH, float& x, float& y, float& w, float& h);
    // The strips the banners take on a screen of this size.
    static engine::UiInsets bannerInsets(const std::vector<BannerOnScreen>& banners, PixelSize screen);

private:
    void placeWidgets(); // shows the named widgets where the ad's parts are now
    AdPlatform* platform_ = nullptr;
    engine::GameObject* screenWidget_ = nullptr;
    engine::GameObject* closeWidget_ = nullptr;
};

AdOverlay& installAdOverlay(engine::World& world, AdPlatform& platform);

} // namespace kit::adnet
