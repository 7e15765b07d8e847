#pragma once
// The ad platform of one running game: the ads configuration, the ad screen
// and both ad networks, made once per process and handed to the world as a
// service, so the game's ad manager finds everything it talks to in one place.
//
// Owns: the AdScreen, both networks (and so their worker threads) and the
// world system that runs full-screen countdowns on real (unscaled) frame time.
// It also answers the game's internet-reachable question.
// Callers must not: create a second platform for the same world, or call
// shutdown() after the world has gone. After shutdown() no network callback
// runs any more (both threads are joined); the ad objects the game still
// holds stay safe to use and do nothing.
#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "kit/adnet/ad_screen.h"
#include "kit/adnet/admob/network.h"
#include "kit/adnet/ads_config.h"
#include "kit/adnet/orvo/network.h"

namespace kit::adnet {

class AdPlatform {
public:
    // Makes a platform for `config`, provides it to the world and adds the
    // system that advances the ad screen by each frame's unscaled delta
    // (in the Input phase, so a closed or completed ad reports on later frames).
    static AdPlatform& install(engine::World& world, const AdsConfig& config);

    explicit AdPlatform(const AdsConfig& config);
    ~AdPlatform(); // stops both networks; does not touch a world
    AdPlatform(const AdPlatform&) = delete;
    AdPlatform& operator=(const AdPlatform&) = delete;

    const AdsConfig& config() const { return config_; }
    AdScreen& screen() { return screen_; }
    const AdScreen& screen() const { return screen_; }
    admob::Network& admob() { return admob_; }
    orvo::Network& orvo() { return orvo_; }

    // Whether the device reports an internet route: the run-time override when
    // set, else the configuration's "internet", else the system's route table.
    bool internetReachable() const;
    // For tests and demos that take the device on- and offline while running.
    // It changes what the game is told, not the networks' own view (that
    // stays the configuration's). Main thread only.
    void setInternetOverride(std::optional<bool> reachable) { override_ = reachable; }

    // Stops both networks (joining their threads) and removes the screen
    // system from the world it was installed in. Idempotent.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

private:
    const AdsConfig config_;
    AdScreen screen_;
    admob::Network admob_;
    orvo::Network orvo_;
    std::optional<bool> override_;
    engine::World* world_ = nullptr;
    engine::SystemId screenSystem_;
    bool shutDown_ = false;
};

} // namespace kit::adnet
