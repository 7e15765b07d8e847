#pragma once
// The second ad network (Orvo Ads stand-in): initialise with a game id, then
// load and show placements by id; every answer goes to the listener passed
// with the request, on the network's own thread.
//
// Owns: the network's worker thread, its placements' ready state (from the
// ads configuration's placement list) and its place on the AdScreen. A
// placement is ready after a load fills and stays ready until it is shown.
// Callers must not: block in a listener waiting for the main thread. After
// shutdown() (or destruction) returns no listener is called any more,
// pending answers are dropped and the network's ad leaves the AdScreen.
// Listeners are held (shared) until their answers have been delivered.
#include "kit/adnet/ad_screen.h"
#include "kit/adnet/ads_config.h"
#include "kit/adnet/orvo/types.h"

#include <memory>
#include <string>

namespace kit::adnet::orvo {

class Network {
public:
    Network(const AdsConfig& config, const AdScreen& screen);
    ~Network(); // shutdown()
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // True once initialisation has completed (from just before the listener's
    // OnInitializationComplete runs).
    bool isInitialized() const;

    // Answers OnInitializationComplete or OnInitializationFailed after the
    // configured latency. An empty game id fails. testMode makes every load
    // fill. A call while initialising is ignored; after completion it answers
    // complete at once; after a failure it tries again.
    void initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener);

    // Answers OnOrvoAdsAdLoaded or OnOrvoAdsFailedToLoad for the placement.
    void load(const std::string& placementId, std::shared_ptr<LoadListener> listener);

    // Answers OnOrvoAdsShowFailure, or OnOrvoAdsShowStart and, once the player
    // closes the ad on the AdScreen, OnOrvoAdsShowComplete: Completed after the
    // full countdown, Skipped when closed earlier, Unknown when interrupted.
    // A tap on the ad answers OnOrvoAdsShowClick. A failed show keeps the
    // placement ready.
    void show(const std::string& placementId, std::shared_ptr<ShowListener> listener);

    void shutdown();

private:
    class Core;
    std::shared_ptr<Core> core_;
};

} // namespace kit::adnet::orvo
