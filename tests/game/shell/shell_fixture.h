#pragma once
// A world set up like the program's (game::setUpWorld) with what the shell's
// tests need: an in-memory preference store, a screen, quality settings, the
// game's component types and a scene manager over a content folder. Input,
// the user interface, audio and ads stay out unless `configure` asks for them.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/adnet/ad_platform.h"

namespace game::testing {

struct ShellWorld {
    explicit ShellWorld(const std::string& contentDir = REEDWATER_CONTENT_DIR,
                        const std::function<void(WorldSetup&)>& configure = {}) {
        game::state::resetAll();
        WorldSetup setup;
        setup.engine.contentDir = contentDir;
        setup.engine.input = false;
        setup.engine.ui = false;
        setup.engine.audio = false;
        if (configure) configure(setup);
        services = setUpWorld(world, std::move(setup));
        prefs = services.prefs;
        screen = services.screen;
        scenes = services.scenes;
    }
    ~ShellWorld() { shutDownWorld(services); }
    // Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    void runFor(double seconds) {
        const double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) world.step(1.0f / 60.0f);
    }
    std::string activeScene() const { return world.activeScene() ? world.activeScene()->name() : ""; }

    engine::World world;
    WorldServices services;
    engine::PrefsStore* prefs = nullptr;
    engine::Screen* screen = nullptr;
    engine::SceneManager* scenes = nullptr;
};

// The user interface on a screen of `size` (a widget's place in a window of that size).
inline std::function<void(WorldSetup&)> withUi(glm::vec2 size) {
    return [size](WorldSetup& s) {
        s.engine.ui = true;
        s.engine.uiSize = [size] { return size; };
    };
}

// The user interface on a screen of `size` with the ad networks on `ads`
// (default: the journeys' configuration, answers within milliseconds), so
// the banner's strip is reserved in the layout as in the game's window.
inline std::function<void(WorldSetup&)> withUiAndAds(glm::vec2 size, std::optional<kit::adnet::AdsConfig> ads = {}) {
    if (!ads) ads = kit::adnet::loadAdsConfig(std::string(REEDWATER_CONTENT_DIR) + "/ads/fast_test.json").config;
    return [size, ads](WorldSetup& s) {
        withUi(size)(s);
        s.engine.screenSize = glm::ivec2(size);
        s.kit.ads = ads;
    };
}

// Opens `scene` the way the game reaches it (the splash first, which makes
// the ad manager) and waits, a few seconds of real time at most, for the
// banner to come up. False when no banner came.
// Not a first launch (as the programs under test are run): no prize panel
// comes up over the menu while the banner is awaited.
inline bool openWithBanner(ShellWorld& w, const std::string& scene, bool waitForBanner = true) {
    if (!w.prefs->setInt("FIRST_LAUNCH", 1)) return false;
    if (!w.scenes->loadScene("Splash")) return false;
    w.world.step(1.0f / 60);
    if (!w.scenes->loadScene(scene)) return false;
    w.world.step(1.0f / 60);
    if (!waitForBanner) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        w.world.step(1.0f / 60);
        if (w.services.ads && !w.services.ads->screen().banners().empty()) {
            w.world.step(1.0f / 60); // the layout around it
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace game::testing
