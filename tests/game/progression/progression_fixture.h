#pragma once
// A world set up like the program's (game::setUpWorld) for the store and the
// level screen: an in-memory preference store, a 1920x1080 screen, input and the user
// interface (so presses reach the scene files' buttons as a player's do),
// the scene manager over the real content folder, and the ad networks on the
// fast test configuration. The splash scene supplies the sound and ad
// managers, which survive into every later scene, as in the game.
//
// Waiting for the ad networks' threads is bounded in real time (a failed wait
// fails the test); everything else runs in frames of 1/60 s.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../ads/ads_fixture.h" // fastAdsConfig()
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_state.h"
#include "game/progression/levels_manager.h"
#include "game/progression/store_manager.h"
#include "game/shell/game_state.h"
#include "game/shell/sound_manager.h"
#include "game/world_setup.h"
#include "kit/adnet/ad_platform.h"

namespace game::testing {

struct ProgressionWorld {
    static constexpr std::chrono::seconds kTimeout{5};

    // `store`: a preference store to play on (a file, for injected write
    // failures); none: one in memory.
    explicit ProgressionWorld(const kit::adnet::AdsConfig& ads = fastAdsConfig(),
                              std::optional<engine::PrefsStore> store = std::nullopt) {
        game::state::resetAll();
        game::state::resetAdsState();
        StoreManager::Instance = nullptr;
        WorldSetup setup;
        setup.engine.prefs = std::move(store);
        setup.engine.contentDir = REEDWATER_CONTENT_DIR;
        setup.engine.screenSize = {1920, 1080}; // the UI lays out on the screen's actual size
        setup.engine.audio = false;
        setup.kit.ads = ads;
        setup.kit.adOverlay = false; // presses reach the screens; the ad screen is read directly
        services = setUpWorld(world, std::move(setup));
        prefs = services.prefs;
        screen = services.screen;
        input = services.input;
        ui = services.ui;
        scenes = services.scenes;
        platform = services.ads;
        // A few frames per load, as on a slow machine: a screen's loading
        // panel is then seen before the next scene takes over.
        scenes->setObjectsPerFrame(16);
    }
    ~ProgressionWorld() { shutDownWorld(services); }

    // The splash (sound and ad managers), then `scene` at once.
    void open(const std::string& scene) {
        ASSERT_TRUE(scenes->loadScene("Splash"));
        frame();
        ASSERT_TRUE(scenes->loadScene(scene));
        frame();
    }
    // Loads a scene at once, as a fresh visit.
    void reopen(const std::string& scene) {
        ASSERT_TRUE(scenes->loadScene(scene));
        frame();
    }

    void frame() { world.step(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void runFor(double seconds) {
        const double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) frame();
    }
    // Steps frames until cond() holds; false after kTimeout of real time.
    bool stepUntil(const std::function<bool()>& cond) {
        const auto end = std::chrono::steady_clock::now() + kTimeout;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    bool waitForScene(const std::string& name) {
        return stepUntil([&] { return activeScene() == name && !scenes->loading(); });
    }
    std::string activeScene() const { return world.activeScene() ? world.activeScene()->name() : ""; }

    // A press on the named widget as the player makes it: the pointer goes
    // down on its centre in one frame and up in the next. False when the
    // widget is not on screen and usable.
    bool click(const std::string& name) {
        const engine::WidgetLookup at = ui->locate(name);
        if (at.status != engine::WidgetLookup::Status::Ready) {
            ADD_FAILURE() << "cannot click " << name << ": " << at.detail;
            return false;
        }
        pressAt(at.point);
        return true;
    }
    // The same press at a point, on whatever is there.
    void pressAt(glm::vec2 point) {
        input->inject(engine::InputEvent::mouseMove(point));
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
        frame();
        input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
        frame();
    }
    // What the replay would say about clicking it now.
    engine::WidgetLookup::Status clickable(const std::string& name) const { return ui->locate(name).status; }
    void backKey() {
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, true));
        frame();
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, false));
        frame();
    }

    bool shown(const std::string& name) const { return world.find(name) != nullptr; }
    StoreManager& store() { return *world.findObjectOfType<StoreManager>(); }
    LevelsManager& levels() { return *world.findObjectOfType<LevelsManager>(); }
    AdsManager* ads() const { return state::AdsManager::Instance.get(); }
    kit::adnet::AdScreen& adScreen() { return platform->screen(); }

    engine::LogCapture log; // first: sees every line of the world's life
    engine::World world;
    WorldServices services;
    engine::PrefsStore* prefs = nullptr;
    engine::Screen* screen = nullptr; // its actual size is the window's (1920x1080 unless a test changes it)
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::SceneManager* scenes = nullptr;
    kit::adnet::AdPlatform* platform = nullptr;
};

// How many times the button click has sounded (-1: no click sound).
inline int clicks(ProgressionWorld& w) {
    auto* s = game::SoundManager::Instance(w.world);
    return s && s->buttonClickSound ? s->buttonClickSound->playCount() : -1;
}

} // namespace game::testing
