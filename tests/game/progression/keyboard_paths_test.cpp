// Every panel played with the keyboard alone, through the real scene files:
// the order Tab visits the buttons in, the arrows, Enter and Space on the
// focused button, Enter on a confirmation with nothing focused, and Escape
// closing the topmost panel first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/shell/menu_manager.h"
#include "progression_fixture.h"

namespace {

using engine::Key;
using game::testing::ProgressionWorld;

// One full key stroke over two frames: down in the first, up in the second, so that the same key
// can be pressed afresh next time. Shift goes down before the key and up after it, so the key's
// press is seen with Shift held.
void press(ProgressionWorld& w, Key key, bool shift = false) {
    if (shift) w.input->inject(engine::InputEvent::keyEvent(Key::LeftShift, true));
    w.input->inject(engine::InputEvent::keyEvent(key, true));
    w.frame();
    w.input->inject(engine::InputEvent::keyEvent(key, false));
    if (shift) w.input->inject(engine::InputEvent::keyEvent(Key::LeftShift, false));
    w.frame();
}

// Gives "(none)" when nothing has the focus, so a failed comparison prints a readable name and no
// null is dereferenced.
std::string focusedName(ProgressionWorld& w) {
    engine::Button* b = w.ui->focused();
    return b ? b->gameObject().name() : "(none)";
}

// The lookup passes over inactive objects, so finding a panel by name means it is showing.
bool active(ProgressionWorld& w, const char* name) { return w.world.find(name) != nullptr; }

// Dereferences the result unchecked, so it may be called only while a scene with a MenuManager is
// open; the cases below use it with "MainMenu" alone.
game::MenuManager& menu(ProgressionWorld& w) { return *w.world.findObjectOfType<game::MenuManager>(); }

// One panel to walk with Tab.
struct FocusPanel {
    const char* name;
    const char* scene;
    // Brings the panel up once the scene is open; left empty where the scene starts on the panel
    // itself.
    std::function<void(ProgressionWorld&)> open;
    std::vector<std::string> tabOrder; // from nothing focused, Tab after Tab
};

// The expected names are spelled out in full, so adding, moving or hiding a button on one of these
// panels means changing its row here.
TEST(KeyboardPaths, TabVisitsEveryButtonOfTheTopmostPanelInReadingOrderAndWraps) {
    const FocusPanel panels[] = {
        {"menu", "MainMenu", {}, {"PlayButton", "SettingsButton", "QuitButton", "LinkButton"}},
        {"settings", "MainMenu", [](ProgressionWorld& w) { menu(w).OnSettingsBtnClick(); },
         {"SoundToggle", "MusicToggle", "QualityLow", "QualityMedium", "QualityHigh", "FpsToggle", "WaterPanelToggle",
          "SettingsBack"}},
        {"quit (its yes is the default)", "MainMenu", [](ProgressionWorld& w) { menu(w).BackButton(); },
         {"QuitYes", "QuitNo"}},
        {"prize over the menu", "MainMenu", [](ProgressionWorld& w) { menu(w).FirstLaunchPrize(); },
         {"PrizeOk", "PrizeClose"}},
        {"store", "Store", {},
         {"StoreBackBtn", "NextGunBtn", "SelectGunBtn", "MoreCoinsBtn"}},
        {"maps", "LevelSelection", {}, {"MapsBackBtn", "MapBtn1", "MapBtn2", "MapBtn3"}},
        {"levels of map 1", "LevelSelection", [](ProgressionWorld& w) { w.levels().SelectMap(1); },
         {"LevelsBackBtn", "LevelBtn1", "NextLevelsPageBtn"}},
    };
    for (const FocusPanel& p : panels) {
        SCOPED_TRACE(p.name);
        // A new world for each row, so neither focus nor an open panel carries over from the row
        // before.
        ProgressionWorld w;
        // Must be set before the scene opens. It marks the first launch as past, so the prize
        // panel is on top only in the row that opens it.
        w.prefs->setInt("FIRST_LAUNCH", 1);
        w.open(p.scene);
        if (p.open) p.open(w);
        w.frame();
        EXPECT_EQ(w.ui->focused(), nullptr) << "nothing has the focus before a key";
        std::vector<std::string> visited;
        // As many presses as there are buttons. The first Tab only puts the focus on the first
        // button, so the last press lands on the last one.
        for (size_t i = 0; i < p.tabOrder.size(); ++i) {
            press(w, Key::Tab);
            visited.push_back(focusedName(w));
        }
        EXPECT_EQ(visited, p.tabOrder);
        EXPECT_TRUE(w.ui->focusVisible());
        EXPECT_EQ(w.ui->focused()->state(), engine::ButtonState::Highlighted) << "the focused button is drawn lit";
        // Goes over the seam both ways. On the menu, Tab moves from LinkButton to PlayButton, and
        // Shift+Tab then returns to LinkButton.
        press(w, Key::Tab);
        EXPECT_EQ(focusedName(w), p.tabOrder.front()) << "Tab wraps round";
        press(w, Key::Tab, true);
        EXPECT_EQ(focusedName(w), p.tabOrder.back()) << "Shift+Tab goes back";
    }
}

// Each case plays its keys one after another and then asks about the result: which panel shows,
// whether quitting was requested, or which map was chosen.
TEST(KeyboardPaths, ArrowsEnterSpaceAndEscapeDoWhatTheMouseAndBackKeyWould) {
    struct Step {
        Key key;
        // Null is used for the keys that act on a panel, where the outcome is what counts and not
        // the focus.
        const char* focusAfter; // nullptr: not checked
    };
    struct Case {
        const char* name;
        const char* scene;
        std::function<void(ProgressionWorld&)> open;
        std::vector<Step> steps;
        // Asked once, after the last key has been pressed and released.
        std::function<bool(ProgressionWorld&)> outcome;
    };
    // With nothing focused, the first arrow only places the focus and the second one moves it. On
    // the quit confirmation the first Right gives QuitYes and the second QuitNo, which is why
    // these cases press the arrow twice. Enter with nothing focused answers the confirmation as
    // yes.
    const Case cases[] = {
        {"Down then Enter opens the settings", "MainMenu", {},
         {{Key::Down, "PlayButton"}, {Key::Down, "SettingsButton"}, {Key::Return, nullptr}},
         [](ProgressionWorld& w) { return active(w, "SettingsPanel") && !active(w, "MenuPanel"); }},
        {"Space presses the focused button", "MainMenu", {},
         {{Key::Tab, "PlayButton"}, {Key::Tab, "SettingsButton"}, {Key::Space, nullptr}},
         [](ProgressionWorld& w) { return active(w, "SettingsPanel"); }},
        {"the quit confirmation answers Enter as yes", "MainMenu", [](ProgressionWorld& w) { menu(w).BackButton(); },
         {{Key::Return, nullptr}}, [](ProgressionWorld& w) { return w.world.quitRequested(); }},
        {"Right then Enter on the confirmation is no", "MainMenu", [](ProgressionWorld& w) { menu(w).BackButton(); },
         {{Key::Right, "QuitYes"}, {Key::Right, "QuitNo"}, {Key::Return, nullptr}},
         [](ProgressionWorld& w) { return !w.world.quitRequested() && active(w, "MenuPanel"); }},
        {"Escape closes the prize panel, not the menu behind it", "MainMenu",
         [](ProgressionWorld& w) { menu(w).FirstLaunchPrize(); }, {{Key::Escape, nullptr}},
         [](ProgressionWorld& w) { return !active(w, "PrizePanel") && active(w, "MenuPanel") && !active(w, "QuitPanel"); }},
        {"Escape closes the purchase message, the store stays", "Store",
         [](ProgressionWorld& w) {
             // Moves on from the gun the store opens on to the next one, which has yet to be
             // bought.
             w.store().NextPrevGun(1);
             w.store().BuyGun(); // not enough coins: the message
         },
         {{Key::Escape, nullptr}},
         [](ProgressionWorld& w) {
             // Had Escape also reached the store and started a return to the menu, the change
             // would need time to show. After 30 more frames the scene must still be the store,
             // with no load under way.
             w.frames(30);
             return !active(w, "GunBuyStatusPanel") && w.activeScene() == "Store" && !w.scenes->loading();
         }},
        {"Enter on the purchase message is its OK", "Store",
         [](ProgressionWorld& w) {
             w.store().NextPrevGun(1);
             w.store().BuyGun();
         },
         {{Key::Return, nullptr}}, [](ProgressionWorld& w) { return !active(w, "GunBuyStatusPanel"); }},
        {"Right steps across the maps and Enter opens one", "LevelSelection", {},
         {{Key::Tab, "MapsBackBtn"}, {Key::Right, "MapBtn1"}, {Key::Right, "MapBtn2"}, {Key::Return, nullptr}},
         [](ProgressionWorld& w) { return active(w, "LevelsSelectionPanel") && game::state::LevelsManager::currentMap == 2; }},
        {"focus on a closed panel is dropped and the next key starts afresh", "MainMenu", {},
         {{Key::Tab, "PlayButton"}, {Key::Tab, "SettingsButton"}, {Key::Return, nullptr}, {Key::Tab, "SoundToggle"}},
         [](ProgressionWorld& w) { return active(w, "SettingsPanel"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionWorld w;
        w.prefs->setInt("FIRST_LAUNCH", 1);
        w.open(c.scene);
        if (c.open) c.open(w);
        w.frame();
        // Focus is checked after each key, not just at the end, so a failure points at the key
        // that went astray.
        for (const Step& s : c.steps) {
            press(w, s.key);
            if (s.focusAfter) {
                EXPECT_EQ(focusedName(w), s.focusAfter);
            }
        }
        EXPECT_TRUE(c.outcome(w));
    }
}

} // namespace
