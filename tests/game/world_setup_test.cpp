// The one world set-up: what it installs with the program's defaults, what
// the options leave out, and that a replay that cannot start stops it before
// the kit's and the game's parts; a world starts at the player's saved
// quality, however the game is entered.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/audio/audio_service.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/adnet/ad_platform.h"

namespace {

// Returned by value, so each test can change its own copy before handing it to setUpWorld. No
// drawable size is given, which is why the render service stays null in the first test.
game::WorldSetup programDefaults() {
    game::WorldSetup s;
    s.engine.contentDir = REEDWATER_CONTENT_DIR;
    // The audio service is still installed without a device: the first test requires it to be
    // non-null.
    s.engine.audioOptions.openDevice = false;
    // The ads configuration is what brings the ad platform in. A set-up that never fills it, as in
    // the next test, has neither platform nor overlay.
    s.kit.ads = kit::adnet::defaultAdsConfig();
    return s;
}

TEST(WorldSetup, TheProgramsDefaultsInstallEveryServiceAndTheWorldKnowsThem) {
    engine::World world;
    game::WorldServices s = game::setUpWorld(world, programDefaults());
    // Fatal on failure, because the pointers in s are followed below.
    ASSERT_TRUE(s.ok);
    // Each pointer handed back is the world's own service, so components find the same one.
    EXPECT_EQ(s.prefs, world.service<engine::PrefsStore>());
    EXPECT_EQ(s.screen, world.service<engine::Screen>());
    EXPECT_EQ(s.quality, world.service<engine::QualitySettings>());
    EXPECT_EQ(s.input, world.service<engine::Input>());
    EXPECT_EQ(s.ui, world.service<engine::UiSystem>());
    EXPECT_EQ(s.audio, world.service<engine::AudioService>());
    EXPECT_EQ(s.scenes, world.service<engine::SceneManager>());
    EXPECT_EQ(s.ads, world.service<kit::adnet::AdPlatform>());
    // The comparisons above would also hold if both sides were null, so the pointers are checked
    // on their own here. The ad overlay has no comparison above and is checked only in this list.
    for (const void* p : {static_cast<const void*>(s.prefs), static_cast<const void*>(s.screen),
                          static_cast<const void*>(s.quality), static_cast<const void*>(s.input),
                          static_cast<const void*>(s.ui), static_cast<const void*>(s.audio),
                          static_cast<const void*>(s.scenes), static_cast<const void*>(s.ads),
                          static_cast<const void*>(s.adOverlay)})
        EXPECT_NE(p, nullptr);
    EXPECT_EQ(s.render, nullptr) << "no GL context was offered";
    // The scene files' names, the engine's and the game's, are known.
    EXPECT_NE(world.types().find("Canvas"), nullptr);
    EXPECT_NE(world.types().find("StoreManager"), nullptr);
    EXPECT_NE(world.types().find("AdsManager"), nullptr);
    // And the splash, which needs all of them, loads and runs.
    ASSERT_TRUE(s.scenes->loadScene("Splash"));
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    EXPECT_EQ(world.activeScene()->name(), "Splash");
    game::shutDownWorld(s);
    game::shutDownWorld(s); // twice is harmless
    // Read after both shutdowns, so the platform object has to outlive shutDownWorld and only stop
    // working.
    EXPECT_TRUE(s.ads->isShutDown());
}

TEST(WorldSetup, TheGivenStoreIsTheWorldsAndLeftOutServicesAreAbsent) {
    engine::PrefsStore store = engine::PrefsStore::inMemory();
    // Written before the store is moved into the set-up. Finding 250 through s.prefs later shows
    // that the world uses this very store and not a fresh one.
    ASSERT_TRUE(store.setInt("COINS", 250));
    game::WorldSetup setup;
    setup.engine.prefs = std::move(store);
    setup.engine.screenSize = {800, 600};
    // Preferences and screen are not among these switches, and the checks below still read both.
    // Ads need no switch, since this set-up starts without a configuration for them.
    setup.engine.input = setup.engine.ui = setup.engine.audio = setup.engine.scenes = false;
    engine::World world;
    game::WorldServices s = game::setUpWorld(world, std::move(setup));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.prefs->getInt("COINS"), 250);
    EXPECT_EQ(s.screen->width(), 800);
    EXPECT_EQ(s.screen->height(), 600);
    EXPECT_EQ(world.service<engine::Input>(), nullptr);
    EXPECT_EQ(world.service<engine::UiSystem>(), nullptr);
    EXPECT_EQ(world.service<engine::AudioService>(), nullptr);
    EXPECT_EQ(world.service<engine::SceneManager>(), nullptr);
    EXPECT_EQ(world.service<kit::adnet::AdPlatform>(), nullptr);
    EXPECT_EQ(s.adOverlay, nullptr);
    EXPECT_NE(world.types().find("StoreManager"), nullptr) << "the game's part runs in every world";
}

TEST(WorldSetup, AReplayThatCannotStartStopsBeforeTheKitAndTheGame) {
    // Created before setUpWorld so that it catches what is logged during the set-up.
    engine::LogCapture log;
    game::WorldSetup setup = programDefaults();
    setup.engine.ui = false; // a replay brings the UI it clicks through anyway
    setup.engine.replayFile = (std::filesystem::temp_directory_path() / "reedwater-no-such-replay.txt").string();
    engine::World world;
    // A failed set-up still hands back what was installed before it stopped: ok is false, yet s.ui
    // is set while s.ads is null.
    game::WorldServices s = game::setUpWorld(world, std::move(setup));
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.ui, nullptr);
    EXPECT_FALSE(log.lines().empty()) << "the failure is said";
    EXPECT_EQ(s.ads, nullptr);
    EXPECT_EQ(world.service<kit::adnet::AdPlatform>(), nullptr);
    // The previous test finds this type even in a world without scenes, so its absence here shows
    // that the game's part never ran.
    EXPECT_EQ(world.types().find("StoreManager"), nullptr);
}

TEST(WorldSetup, TheWorldStartsAtTheSavedQualityAndAHuntOpenedDirectlyKeepsIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> flags;
        int level;
    };
    // The level is not the flag's position: LOW gives 0 and MED gives 1, but HIGH gives 3. With
    // none of the flags stored the result is 1, the same as for MED.
    const Case cases[] = {
        {"low chosen", {{"LOW", 1}, {"MED", 0}, {"HIGH", 0}}, 0},
        {"medium chosen", {{"LOW", 0}, {"MED", 1}, {"HIGH", 0}}, 1},
        {"high chosen", {{"LOW", 0}, {"MED", 0}, {"HIGH", 1}}, 3},
        {"a first start: the menu's medium", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PrefsStore store = engine::PrefsStore::inMemory();
        for (const auto& [key, value] : c.flags) ASSERT_TRUE(store.setInt(key, value));
        // Stored in every case, the one without flags included, so the cases differ only in their
        // quality flags.
        ASSERT_TRUE(store.setInt("FIRST_LAUNCH", 1));
        engine::World world;
        game::WorldSetup setup = programDefaults();
        setup.kit.ads.reset();
        setup.engine.prefs = std::move(store);
        game::WorldServices s = game::setUpWorld(world, std::move(setup));
        ASSERT_TRUE(s.ok);
        // Checked before any scene is loaded, so the level can only come from the set-up. The same
        // check after the hunt has loaded shows that neither scene changed it.
        EXPECT_EQ(s.quality->level(), c.level);
        // Straight into a hunt, as --play goes: the splash's first frames, then the level.
        ASSERT_TRUE(s.scenes->loadScene("Splash"));
        for (int i = 0; i < 2; ++i) world.step(1.0f / 60.0f);
        // These values belong to no particular world and outlive each round of the loop, so they
        // are set again before every load of the hunt.
        game::state::LevelsManager::currentMap = 1;
        game::state::LevelsManager::currentLevel = 1;
        game::state::StoreManager::selectedGunNumber = 1;
        ASSERT_TRUE(s.scenes->loadScene("Gameplay"));
        for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
        // Without this, a hunt that never became active would let the quality check below pass on
        // the splash alone.
        ASSERT_EQ(world.activeScene()->name(), "Gameplay");
        EXPECT_EQ(s.quality->level(), c.level);
        game::shutDownWorld(s);
    }
}

} // namespace
