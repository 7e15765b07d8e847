#pragma once
// A world set up for the ad manager (game::setUpWorld): an in-memory
// preference store, the game's component types, a scene manager over the
// real content folder, an ad platform on a fast configuration (answers within
// 0-5 ms, short full-screen ads, internet forced on unless a test says
// otherwise) and helpers that step frames until a condition holds.
//
// Waiting for network threads is a bounded real-time loop: frames of 1/60 s
// of game time, a millisecond of real time apart, until the condition holds
// or a few seconds of real time have passed (a failed wait fails the test).
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_state.h"
#include "game/progression/store_manager.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/adnet/ad_platform.h"

namespace game::testing {

using kit::adnet::AdsConfig;

// Every kind fills and answers within 0-5 ms; interstitials run 1 s, rewarded
// ads 1 s with the close (skip) button after 0.25 s; internet forced on.
inline AdsConfig fastAdsConfig() {
    AdsConfig c = kit::adnet::defaultAdsConfig();
    c.seed = 42;
    c.internet = true;
    const kit::adnet::Latency fast{0, 5};
    c.admob.init.latency = fast;
    c.orvo.init.latency = fast;
    for (auto* k : {&c.admob.banner, &c.admob.interstitial, &c.admob.rewarded, &c.admob.rewardedInterstitial,
                    &c.orvo.interstitial, &c.orvo.rewarded})
        k->latency = fast;
    for (auto* k : {&c.admob.interstitial, &c.orvo.interstitial}) {
        k->frequencyCapSeconds = 0; // tests show interstitials back to back; the cap has its own tests
        k->countdownSeconds = 1;
        k->closeButtonAfterSeconds = 1;
    }
    for (auto* k : {&c.admob.rewarded, &c.admob.rewardedInterstitial, &c.orvo.rewarded}) {
        k->countdownSeconds = 1;
        k->closeButtonAfterSeconds = 0.25;
    }
    return c;
}

// Non-empty ids for every first-network slot and a game id for the second.
inline void giveIds(AdsManager& m) {
    m.admobAdaptiveBannerId = "test-adaptive-banner";
    m.admobNormalBannerId = "test-normal-banner";
    m.admobSmartBannerId = "test-smart-banner";
    m.admobMediumRectBannerId = "test-medium-rect";
    m.admobInterstitialId = "test-interstitial";
    m.admobRewardedVideoId = "test-rewarded";
    m.admobRewardedInterstitialId = "test-rewarded-interstitial";
    m.OrvoAdId = "test-game";
}

struct AdsWorld {
    static constexpr std::chrono::seconds kTimeout{5};

    explicit AdsWorld(const AdsConfig& config = fastAdsConfig()) {
        game::state::resetAll();
        game::state::resetAdsState();
        StoreManager::Instance = nullptr;
        WorldSetup setup;
        setup.engine.contentDir = REEDWATER_CONTENT_DIR;
        setup.engine.input = false;
        setup.engine.ui = false;
        setup.engine.audio = false;
        setup.kit.ads = config;
        services = setUpWorld(world, std::move(setup));
        prefs = services.prefs;
        platform = services.ads;
    }
    ~AdsWorld() { shutDownWorld(services); } // no network thread outlives the test's world

    // A manager on its own object, with every id set; `configure` changes
    // fields before the manager is created (as a scene file would). A
    // duplicate removes its object at creation: then nullptr is returned.
    AdsManager* createManager(const std::function<void(AdsManager&)>& configure,
                              const std::string& objectName) {
        engine::GameObject& object = world.createObject(objectName);
        object.setActive(false); // created (awake) only once its fields are set
        AdsManager* m = object.addComponent<AdsManager>();
        giveIds(*m);
        if (configure) configure(*m);
        const engine::Ref<AdsManager> ref(m);
        object.setActive(true);
        return ref.get();
    }
    AdsManager& addManager(const std::function<void(AdsManager&)>& configure = {},
                           const std::string& objectName = "AdsManager") {
        AdsManager* m = createManager(configure, objectName);
        if (!m) {
            ADD_FAILURE() << "the manager removed itself at creation";
            std::abort();
        }
        return *m;
    }

    void frame() { world.step(1.0f / 60.0f); }

    // Steps frames until cond() holds; false after kTimeout of real time.
    bool stepUntil(const std::function<bool()>& cond) {
        const auto end = std::chrono::steady_clock::now() + kTimeout;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool stepUntilLogged(const std::string& line) {
        return stepUntil([&] { return log.count(line) > 0; });
    }
    // Steps frames for `seconds` of game time (time scale 1), letting the networks answer meanwhile.
    void runFor(double seconds) {
        const double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    AdsManager* instance() const { return state::AdsManager::Instance.get(); }
    kit::adnet::AdScreen& adScreen() { return platform->screen(); }
    bool fullScreenUp() { return adScreen().fullScreen().has_value(); }
    bool countdownDone() {
        auto f = adScreen().fullScreen();
        return f && f->countdownComplete;
    }
    bool closeShown() {
        auto f = adScreen().fullScreen();
        return f && f->closeButtonShown;
    }

    engine::LogCapture log; // first: sees every line of the world's life
    engine::World world;
    WorldServices services;
    engine::PrefsStore* prefs = nullptr;
    kit::adnet::AdPlatform* platform = nullptr;
};

} // namespace game::testing
