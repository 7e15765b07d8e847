// The main menu as the player meets it: the real "MainMenu" scene file, the
// sound manager of the splash scene, and input through the Input service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/app/quality_settings.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "game/shell/menu_manager.h"
#include "game/shell/sound_manager.h"
#include "shell_fixture.h"
#include "tests/support/failing_writes.h"

using game::MenuManager;
using game::testing::ShellWorld;

namespace {

// Builds a shell world and drives its menu. A test calls openMenu() first, then acts through
// menu() or backKey() and reads the outcome from the stored keys, the button sprites and the
// panels found by name.
struct MenuFixture {
    // `storeFile`: play on the store in this file (for injected write failures); empty: one in memory.
    explicit MenuFixture(const std::string& storeFile = "")
        : w(REEDWATER_CONTENT_DIR, [&storeFile](game::WorldSetup& s) {
              s.engine.input = true;
              if (!storeFile.empty()) s.engine.prefs = engine::PrefsStore::open(storeFile).store;
          }) {}

    // Stays above the two pointers: members are initialised in the order they are declared, and
    // both pointers are read from w.services.
    ShellWorld w;
    engine::Input* input = w.services.input;
    engine::QualitySettings* quality = w.services.quality;

    // The splash's sound manager (it survives), then the menu, as in the game.
    void openMenu() {
        ASSERT_TRUE(w.scenes->loadScene("Splash"));
        w.world.step(1.0f / 60);
        ASSERT_TRUE(w.scenes->loadScene("MainMenu"));
        w.world.step(1.0f / 60);
    }
    // Looked up afresh on each call because loading a scene replaces the manager: do not keep the
    // reference across loadScene(). A scene that holds a MenuManager must be loaded.
    MenuManager& menu() { return *w.world.findObjectOfType<MenuManager>(); }
    // find() passes over hidden objects, so false means hidden or absent.
    bool shown(const char* name) { return w.world.find(name) != nullptr; }
    // -1 stands for no sound manager or no click sound. Tests compare with an earlier count, and a
    // lasting -1 cannot pass for one click more.
    int clicks() {
        auto* s = game::SoundManager::Instance(w.world);
        return s && s->buttonClickSound ? s->buttonClickSound->playCount() : -1;
    }
    // Press and release each get a step of their own, so two calls in a row are two separate
    // presses.
    void backKey() {
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, true));
        w.world.step(1.0f / 60);
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, false));
        w.world.step(1.0f / 60);
    }
    // Pictures of the settings panel's buttons (the panel is hidden, so not found by name).
    std::string sprite(const engine::Ref<engine::Image>& image) { return image ? image->sprite : "(none)"; }
};

TEST(MainMenu, FirstStartGrantsThePrizeOneSecondLaterAndNeverAgain) {
    MenuFixture f;
    f.openMenu();
    EXPECT_EQ(f.w.prefs->getInt("FIRST_LAUNCH"), 1);
    // Opening the menu took one step, so this reaches about 0.92 s, just short of the prize; the
    // next 0.2 s go past the full second.
    f.w.runFor(0.9);
    EXPECT_FALSE(f.shown("PrizePanel"));
    EXPECT_FALSE(f.w.prefs->hasKey("COINS"));
    f.w.runFor(0.2);
    EXPECT_TRUE(f.shown("PrizePanel"));
    EXPECT_EQ(f.w.prefs->getInt("COINS"), 1000);

    f.w.prefs->setInt("COINS", 40); // spent in the store meanwhile
    ASSERT_TRUE(f.w.scenes->loadScene("MainMenu"));
    f.w.runFor(2);
    // The panel is the telling check: a balance of 40 would survive a second grant too, since the
    // prize leaves existing coins alone.
    EXPECT_FALSE(f.shown("PrizePanel")) << "the prize is a first-launch thing";
    EXPECT_EQ(f.w.prefs->getInt("COINS"), 40);
}

TEST(MainMenu, ThePrizePanelShowsButAnExistingBalanceStays) {
    MenuFixture f;
    f.w.prefs->setInt("COINS", 250);
    f.openMenu();
    f.w.runFor(1.1);
    EXPECT_TRUE(f.shown("PrizePanel"));
    EXPECT_EQ(f.w.prefs->getInt("COINS"), 250);
}

TEST(MainMenu, LeavingWithinASecondOfTheFirstStartLosesThePrize) {
    MenuFixture f;
    f.openMenu();
    f.w.runFor(0.5);
    ASSERT_TRUE(f.w.scenes->loadScene("Store"));
    // Two more seconds would let a wait that outlived its menu pay the prize. FIRST_LAUNCH was
    // written when the menu opened, so a later start does not make up for it.
    f.w.runFor(2);
    EXPECT_TRUE(f.w.prefs->hasKey("FIRST_LAUNCH"));
    EXPECT_FALSE(f.w.prefs->hasKey("COINS"));
}

TEST(MainMenu, FreshInstallWritesTheDefaultSettings) {
    MenuFixture f;
    f.openMenu();
    // The first element has to spell out std::pair: the list takes its type from it, and bare
    // braces have none.
    for (auto [key, value] : {std::pair{"SOUND", 1}, {"MUSIC", 1}, {"LOW", 0}, {"MED", 1}, {"HIGH", 0}})
        EXPECT_EQ(f.w.prefs->getInt(key), value) << key;
    EXPECT_EQ(f.quality->level(), 1);
    EXPECT_EQ(f.sprite(f.menu().soundBtnImg), "icon_sound_on");
    EXPECT_TRUE(game::SoundManager::Instance(f.w.world)->menuMusic->isPlaying());
}

// The click is decided by the value stored before the flip: SOUND 1 clicks once on its way to 0,
// and SOUND 0 is silent on its way to 1, so the total stays at before + 1.
TEST(MainMenu, TheSoundToggleClicksWithTheOldSetting) {
    MenuFixture f;
    f.openMenu();
    const int before = f.clicks();
    f.menu().SoundAction(); // on -> off: the click still plays
    EXPECT_EQ(f.clicks(), before + 1);
    EXPECT_EQ(f.w.prefs->getInt("SOUND"), 0);
    EXPECT_EQ(f.sprite(f.menu().soundBtnImg), "icon_sound_off");
    f.menu().SoundAction(); // off -> on: silent
    EXPECT_EQ(f.clicks(), before + 1);
    EXPECT_EQ(f.w.prefs->getInt("SOUND"), 1);
}

TEST(MainMenu, TheMusicToggleFollowsTheNewSetting) {
    MenuFixture f;
    f.openMenu();
    auto& music = *game::SoundManager::Instance(f.w.world)->menuMusic;
    f.menu().MusicAction();
    EXPECT_EQ(f.w.prefs->getInt("MUSIC"), 0);
    EXPECT_TRUE(music.isPaused());
    f.menu().MusicAction();
    EXPECT_EQ(f.w.prefs->getInt("MUSIC"), 1);
    EXPECT_TRUE(music.isPlaying());
}

TEST(MainMenu, QualityChoicesAreRememberedAndIndexTwoChangesNothing) {
    struct Case {
        int index;
        int low, med, high, level;
    };
    // Read {3, 0, 0, 1, 3} as: SetQuality(3) stores LOW 0, MED 0, HIGH 1 and sets engine level 3.
    // The row for index 1 equals the fresh-install settings, so it checks that choosing the
    // current quality keeps it.
    const Case cases[] = {{0, 1, 0, 0, 0}, {1, 0, 1, 0, 1}, {3, 0, 0, 1, 3}};
    for (const Case& c : cases) {
        MenuFixture f;
        f.openMenu();
        f.menu().SetQuality(c.index);
        EXPECT_EQ(f.w.prefs->getInt("LOW"), c.low) << c.index;
        EXPECT_EQ(f.w.prefs->getInt("MED"), c.med) << c.index;
        EXPECT_EQ(f.w.prefs->getInt("HIGH"), c.high) << c.index;
        EXPECT_EQ(f.quality->level(), c.level);

        const int clicks = f.clicks();
        const int changes = f.quality->changeCount();
        f.menu().SetQuality(2);
        EXPECT_EQ(f.clicks(), clicks + 1) << "index 2 still clicks";
        EXPECT_EQ(f.quality->changeCount(), changes) << "index 2 changes nothing";
        EXPECT_EQ(f.w.prefs->getInt("HIGH"), c.high);
    }
}

TEST(MainMenu, TheDisplaySwitchesAreRememberedAndMarkedWhenTheMenuOpensAgain) {
    // Pointers to members let one body test both switches; a further switch needs its key, its
    // action and its button image in a new row.
    struct Case {
        const char* key;
        void (MenuManager::*flip)();
        engine::Ref<engine::Image> MenuManager::*button;
    };
    const Case cases[] = {{"SHOW_FPS", &MenuManager::FpsAction, &MenuManager::fpsBtnImg},
                          {"SHOW_WATER_PANEL", &MenuManager::WaterPanelAction, &MenuManager::waterPanelBtnImg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MenuFixture f;
        f.openMenu();
        EXPECT_FALSE(f.w.prefs->hasKey(c.key)) << "a switch nobody touched is not written";
        EXPECT_EQ(f.sprite(f.menu().*c.button), "panel_outline");
        const int clicks = f.clicks();
        (f.menu().*c.flip)();
        EXPECT_EQ(f.clicks(), clicks + 1);
        EXPECT_EQ(f.w.prefs->getInt(c.key), 1);
        EXPECT_EQ(f.sprite(f.menu().*c.button), "button");

        // This load builds a new menu, so the "button" picture has to come from the stored 1. The
        // flip after it stores 0 and does not remove the key.
        ASSERT_TRUE(f.w.scenes->loadScene("MainMenu")); // back from another screen
        f.w.world.step(1.0f / 60);
        EXPECT_EQ(f.sprite(f.menu().*c.button), "button");
        (f.menu().*c.flip)();
        EXPECT_EQ(f.w.prefs->getInt(c.key), 0);
        EXPECT_EQ(f.sprite(f.menu().*c.button), "panel_outline");
    }
}

TEST(MainMenu, ASettingThatCannotBeSavedStaysAsItWasOnScreenAndOnDisk) {
    struct Case {
        const char* what;
        const char* failing; // the key whose writes fail
        std::function<void(MenuFixture&)> act;
        const char* logged;
    };
    const Case cases[] = {
        {"sound toggle", "SOUND", [](MenuFixture& f) { f.menu().SoundAction(); }, "menu: the sound setting could not be saved"},
        {"music toggle", "MUSIC", [](MenuFixture& f) { f.menu().MusicAction(); }, "menu: the music setting could not be saved"},
        // The last of the three keys fails: the first two must not stay written.
        {"high quality", "HIGH", [](MenuFixture& f) { f.menu().SetQuality(3); }, "menu: the quality choice could not be saved"},
        {"frame rate switch", "SHOW_FPS", [](MenuFixture& f) { f.menu().FpsAction(); },
         "menu: the frame rate setting could not be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::ScratchStoreFile file;
        MenuFixture f(file.path());
        f.openMenu();
        // Has to follow openMenu(): on a fresh store that writes the default settings, and a fault
        // armed earlier for SOUND, MUSIC or HIGH would hit the set-up instead of the action.
        support::failWritesOf(file.path(), c.failing);
        engine::LogCapture log;
        c.act(f);
        EXPECT_TRUE(log.contains(c.logged));
        // Every row checks all five keys. For SetQuality(3) MED is the telling one: the choice
        // would make it 0, so 1 here shows that the failing HIGH left the other keys as they were.
        for (auto [key, value] : {std::pair{"SOUND", 1}, {"MUSIC", 1}, {"LOW", 0}, {"MED", 1}, {"HIGH", 0}})
            EXPECT_EQ(f.w.prefs->getInt(key), value) << key;
        EXPECT_EQ(f.sprite(f.menu().soundBtnImg), "icon_sound_on");
        EXPECT_EQ(f.sprite(f.menu().musicBtnImg), "icon_music_on");
        EXPECT_TRUE(game::SoundManager::Instance(f.w.world)->menuMusic->isPlaying());
        EXPECT_EQ(f.quality->level(), 1);
        EXPECT_EQ(f.sprite(f.menu().medQualityBtnImg), "button");
        EXPECT_EQ(f.sprite(f.menu().highQualityBtnImg), "panel_outline");
        EXPECT_EQ(f.sprite(f.menu().fpsBtnImg), "panel_outline");
        EXPECT_FALSE(f.w.prefs->hasKey("SHOW_FPS"));
    }
}

TEST(MainMenu, APrizeThatCannotBeSavedIsNotAnnounced) {
    support::ScratchStoreFile file;
    MenuFixture f(file.path());
    // Can be armed before the menu opens, because COINS is first written a second later, by the
    // prize.
    support::failWritesOf(file.path(), "COINS");
    f.openMenu();
    engine::LogCapture log;
    f.w.runFor(1.1);
    EXPECT_FALSE(f.shown("PrizePanel"));
    EXPECT_FALSE(f.w.prefs->hasKey("COINS"));
    EXPECT_TRUE(log.contains("menu: the first-launch prize could not be saved; its panel is not shown"));
}

TEST(MainMenu, HighQualityIsRestoredAfterReturningFromAnotherScene) {
    MenuFixture f;
    f.openMenu();
    f.menu().SetQuality(3);
    ASSERT_TRUE(f.w.scenes->loadScene("Store"));
    f.w.world.step(1.0f / 60);
    // Without this the level would still be 3 from the first menu, and the check below would pass
    // even if nothing restored it.
    f.quality->setLevel(0); // something else changed it meanwhile
    ASSERT_TRUE(f.w.scenes->loadScene("MainMenu"));
    f.w.world.step(1.0f / 60);
    EXPECT_EQ(f.quality->level(), 3);
    EXPECT_EQ(f.sprite(f.menu().highQualityBtnImg), "button");
    EXPECT_EQ(f.sprite(f.menu().lowQualityBtnImg), "panel_outline");
}

TEST(MainMenu, TheBackKeyOpensTheQuitPanelAndReturnsFromIt) {
    MenuFixture f;
    f.openMenu();
    f.backKey();
    EXPECT_TRUE(f.shown("QuitPanel"));
    EXPECT_FALSE(f.shown("MenuPanel"));
    f.backKey();
    EXPECT_TRUE(f.shown("MenuPanel"));
    EXPECT_FALSE(f.shown("QuitPanel"));

    // From the settings the back key leads to the menu, not to the quit panel, so its effect
    // depends on the panel shown.
    f.menu().OnSettingsBtnClick();
    f.backKey();
    EXPECT_TRUE(f.shown("MenuPanel"));
    EXPECT_FALSE(f.shown("SettingsPanel"));
}

TEST(MainMenu, TheConfirmingQuitButtonEndsTheProgram) {
    MenuFixture f;
    f.openMenu();
    f.menu().OnQuitBtnClick();
    EXPECT_TRUE(f.shown("QuitPanel"));
    f.menu().QuitAction(false);
    EXPECT_FALSE(f.w.world.quitRequested());
    EXPECT_TRUE(f.shown("MenuPanel"));
    f.menu().QuitAction(true);
    EXPECT_TRUE(f.w.world.quitRequested());
    EXPECT_EQ(f.w.world.exitCode(), 0);
}

TEST(MainMenu, PlayLoadsTheStoreBehindTheLoadingPanel) {
    MenuFixture f;
    f.openMenu();
    f.menu().OnPlayBtnClick();
    // Checked before any step: the call itself brings the panel up.
    EXPECT_TRUE(f.shown("LoadingPanel"));
    // The limit is in real time, because parsing runs on another thread and the number of frames
    // it takes varies. A load that does not end fails the check below after 10 seconds instead of
    // hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (f.w.activeScene() != "Store" && std::chrono::steady_clock::now() < giveUp) f.w.world.step(1.0f / 60);
    EXPECT_EQ(f.w.activeScene(), "Store");
}

} // namespace
