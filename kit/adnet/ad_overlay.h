#pragma once
// Puts the ad networks' screen on the game's screen: banners at their anchors
// above the game's own widgets, and a full-screen ad with its countdown and
// close button over everything. While a full-screen ad is up, the game takes
// no input (the engine's input gate is closed); the overlay itself reads the
// real input to press the close button or the ad.
//
// Install once, after the ad platform, the input and the UI system.
#include "engine/core/component.h"

namespace engine {
class World;
}

namespace kit::adnet {

class AdPlatform;

class AdOverlay : public engine::Component {
public:
    void lateUpdate() override;
    void onGUI() override;
    void setPlatform(AdPlatform* platform) { platform_ = platform; }

    // Where the close button of a full-screen ad sits on a screen of this size.
    static void closeButtonRect(int screenW, int screenH, float& x, float& y, float& w, float& h);

private:
    AdPlatform* platform_ = nullptr;
};

AdOverlay& installAdOverlay(engine::World& world, AdPlatform& platform);

} // namespace kit::adnet
