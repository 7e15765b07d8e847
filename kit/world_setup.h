#pragma once
// The kit's part of the one world set-up, installed after the engine's
// services (engine/app/world_setup.h) and before the game's; callers reach it
// through game::setUpWorld (game/world_setup.h).
//
// Install order, the contract:
//   1. ad platform             (both ad networks, on the given configuration)
//   2. ad overlay              (draws the ad screen and gates input; needs the UI)
//   3. touch input kit         (named buttons and axes with desktop defaults; needs input)
//
// Callers must not: install the ad platform or the overlay themselves, or let
// the world go before shutDownKitServices() has joined the networks' threads.
#include <optional>

#include "kit/adnet/ads_config.h"

namespace engine {
class World;
struct EngineServices;
} // namespace engine

namespace kit {

namespace adnet {
class AdPlatform;
class AdOverlay;
} // namespace adnet
namespace touch {
class TouchInput;
}

struct KitSetup {
    std::optional<adnet::AdsConfig> ads; // none: no ad networks in this world
    bool adOverlay = true;               // when there are ads and a UI
    bool touch = true;                   // the input kit, when the world has input
};

struct KitServices {
    adnet::AdPlatform* ads = nullptr;
    adnet::AdOverlay* adOverlay = nullptr;
    touch::TouchInput* touch = nullptr;
};

KitServices installKitServices(engine::World& world, const KitSetup& setup, const engine::EngineServices& engine);

// Stops the ad networks (their threads end while the world's main-thread
// queue still exists). Safe to call more than once.
void shutDownKitServices(KitServices& services);

} // namespace kit
