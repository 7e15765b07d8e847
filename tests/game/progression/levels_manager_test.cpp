// The map-and-level screen as the player meets it: the real "LevelSelection"
// scene, presses on its buttons and the back key through the input, the
// splash's sound and ad managers, then the placeholder "Gameplay" scene.
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/shell/prefs_keys.h"
#include "progression_fixture.h"

namespace {

using game::testing::ProgressionWorld;
using Status = engine::WidgetLookup::Status;

// Each test builds its own ProgressionWorld, writes any preferences it needs and then calls
// open(), in that order, so that the level screen starts on those keys. Control then runs through
// click() and backKey() like a player's, or straight into LevelsManager for steps and map numbers
// that no button gives. Results are read back from the widgets, the preference keys and the static
// currentMap and currentLevel. The constants belong together: 3 pages of 5 buttons make the 15
// levels of a map.
constexpr int kMaps = 3, kLevels = 15, kPages = 3, kPerPage = 5;

std::string level(int n) { return "LevelBtn" + std::to_string(n); }
std::string page(int p) { return "LevelPage" + std::to_string(p); }
// Reads the interactable flag of the buttons on all pages, hidden ones included, which clickable()
// could not report as Ready. Slot j holds level j + 1, and empty slots are skipped.
std::set<int> usableLevels(ProgressionWorld& w) {
    std::set<int> out;
    const auto& buttons = w.levels().levelsBtn;
    for (size_t j = 0; j < buttons.size(); ++j)
        if (buttons[j] && buttons[j]->interactable) out.insert(static_cast<int>(j) + 1);
    return out;
}
// Which page is on show (0: none), and that it is the only one.
int pageShown(ProgressionWorld& w) {
    int shown = 0;
    for (int p = 1; p <= kPages; ++p)
        if (w.shown(page(p))) {
            // The check does not stop the loop. With pages 1 and 3 both up, it fails at p = 3 and
            // the function returns 3, the last page found.
            EXPECT_EQ(shown, 0) << "pages " << shown << " and " << p << " both shown";
            shown = p;
        }
    return shown;
}

TEST(LevelScreen, TheFirstVisitCreatesLevelKeysOnlyForTheButtonsThereAndKeepsExistingOnes) {
    ProgressionWorld w;
    // Both stored values are the opposite of what a first visit would write (1 for level 1, 0 for
    // level 7), so overwriting either would show below.
    w.prefs->setInt("MAP_1_LEVEL_1", 0);
    w.prefs->setInt("MAP_2_LEVEL_7", 1);
    w.open("LevelSelection");
    EXPECT_TRUE(w.shown("MapSelectionPanel"));
    EXPECT_FALSE(w.shown("LevelsSelectionPanel"));
    EXPECT_FALSE(w.shown("LoadingPanel"));
    int levelKeys = 0;
    // rfind with position 0 can match only at the start of the key, so this adds 1 for each key
    // with that prefix. The total must be 3 * 15 = 45, the two keys written beforehand included.
    for (const std::string& k : w.prefs->keys()) levelKeys += k.rfind("MAP_", 0) == 0;
    EXPECT_EQ(levelKeys, kMaps * kLevels);
    for (int m = 1; m <= kMaps; ++m)
        for (int l = 1; l <= kLevels; ++l) {
            const std::string key = game::keys::levelKey(m, l);
            int expected = l == 1 ? 1 : 0;
            if (key == "MAP_1_LEVEL_1") expected = 0;
            if (key == "MAP_2_LEVEL_7") expected = 1;
            EXPECT_EQ(w.prefs->getInt(key), expected) << key;
        }
    EXPECT_FALSE(w.prefs->hasKey("MAP_4_LEVEL_1")) << "no map button 4";
    EXPECT_FALSE(w.prefs->hasKey("MAP_1_LEVEL_16")) << "no level button 16";
}

TEST(LevelScreen, EachMapMakesOnlyItsUnlockedLevelsUsableAndMarksTheRestLocked) {
    ProgressionWorld w;
    w.prefs->setInt("SOUND", 1);
    // Level 1 has no key here: the first visit adds it as 1, which completes the set {1, 2, 3, 4,
    // 5} expected for map 2.
    for (int l = 2; l <= 5; ++l) w.prefs->setInt(game::keys::levelKey(2, l), 1); // levels 1-4 of map 2 done
    w.prefs->setInt("MAP_3_LEVEL_2", 2);                                         // only exactly 1 opens a level
    w.open("LevelSelection");
    struct Case {
        int map;
        std::set<int> usable;
    };
    // All three maps are visited in one world, and the order matters: map 3 comes after map 2, so
    // levels 2 to 5 must be closed again, not just left as they were.
    const Case cases[] = {{1, {1}}, {2, {1, 2, 3, 4, 5}}, {3, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map));
        const int before = clicks(w);
        ASSERT_TRUE(w.click("MapBtn" + std::to_string(c.map)));
        // clicks() gives -1 when there is no click sound, so a missing sound fails here too: -1 is
        // not -1 + 1.
        EXPECT_EQ(clicks(w), before + 1);
        EXPECT_EQ(game::state::LevelsManager::currentMap, c.map);
        EXPECT_FALSE(w.shown("MapSelectionPanel"));
        EXPECT_TRUE(w.shown("LevelsSelectionPanel"));
        EXPECT_EQ(usableLevels(w), c.usable);
        for (int n = 1; n <= kPerPage; ++n) { // the first page, on screen
            const bool open = c.usable.count(n) > 0;
            EXPECT_EQ(w.clickable(level(n)), open ? Status::Ready : Status::NotInteractable) << n;
            EXPECT_EQ(w.shown(level(n) + " Lock"), !open) << "lock mark of level " << n;
        }
        ASSERT_TRUE(w.click("NextLevelsPageBtn"));
        // Levels 6 to 10 are locked on every map in the table, since no set goes beyond 5.
        for (int n = kPerPage + 1; n <= 2 * kPerPage; ++n) EXPECT_TRUE(w.shown(level(n) + " Lock")) << n;
        // The next round presses a map button, which is on screen only once the map panel is back.
        ASSERT_TRUE(w.click("LevelsBackBtn"));
        EXPECT_TRUE(w.shown("MapSelectionPanel"));
    }
    // A map without a button of its own, as a widget could still ask for it.
    w.levels().SelectMap(4);
    // Map 3 left level 1 usable, so an empty set proves that the buttons were set again for map 4.
    // The first visit writes level 1 keys for maps 1 to 3 only.
    EXPECT_TRUE(usableLevels(w).empty()) << "nothing opens a fourth map's first level";
}

TEST(LevelScreen, PageButtonsOnTheFirstMiddleAndLastPage) {
    ProgressionWorld w;
    w.prefs->setInt("SOUND", 1);
    w.open("LevelSelection");
    ASSERT_TRUE(w.click("MapBtn1"));
    struct Expect {
        int page;
        Status prev, next;
    };
    // Compares the manager's own counter with the page really on view, then both arrow buttons,
    // because the counter alone does not prove what is shown.
    auto check = [&](const Expect& e) {
        SCOPED_TRACE("page " + std::to_string(e.page));
        EXPECT_EQ(w.levels().page(), e.page);
        EXPECT_EQ(pageShown(w), e.page);
        EXPECT_EQ(w.clickable("PrevLevelsPageBtn"), e.prev);
        EXPECT_EQ(w.clickable("NextLevelsPageBtn"), e.next);
    };
    const Expect first{1, Status::NotInteractable, Status::Ready}, middle{2, Status::Ready, Status::Ready},
        last{3, Status::Ready, Status::NotInteractable};
    check(first);
    // Taken after the map press, which does sound a click, so that only the paging is measured.
    const int before = clicks(w);
    ASSERT_TRUE(w.click("NextLevelsPageBtn"));
    check(middle);
    // Checked on the first arrival at page 2, because the capture covers the whole life of the
    // world and the path passes page 2 again.
    EXPECT_EQ(w.log.count("2"), 1u) << "the page is written to the log";
    ASSERT_TRUE(w.click("NextLevelsPageBtn"));
    check(last);
    ASSERT_TRUE(w.click("PrevLevelsPageBtn"));
    check(middle);
    ASSERT_TRUE(w.click("PrevLevelsPageBtn"));
    check(first);
    EXPECT_EQ(clicks(w), before) << "paging plays no click";

    // Choosing a map again starts from page 1.
    ASSERT_TRUE(w.click("NextLevelsPageBtn"));
    ASSERT_TRUE(w.click("LevelsBackBtn"));
    ASSERT_TRUE(w.click("MapBtn2"));
    check(first);
}

TEST(LevelScreen, APageStepOutsideThePagesShowsNoneOrLeavesThemAsTheyAre) {
    ProgressionWorld w;
    w.open("LevelSelection");
    w.levels().SelectMap(1);
    // The steps are added to an unclamped counter: 1 - 1 = 0, then 0 + 2 = 2, then 2 + 5 = 7. The
    // arrow buttons are disabled at the ends, so the calls are made directly.
    w.levels().ChangeLevelsPage(-1); // a counter of 0 hides every page
    EXPECT_EQ(pageShown(w), 0);
    w.levels().ChangeLevelsPage(2); // back on page 2
    EXPECT_EQ(pageShown(w), 2);
    w.levels().ChangeLevelsPage(5); // 7: no such page, page 2 stays
    EXPECT_EQ(pageShown(w), 2);
    // The counter and the page on view can differ: it holds 7 while page 2 stays up.
    EXPECT_EQ(w.levels().page(), 7);
}

TEST(LevelScreen, TheBackKeyOnTheLevelPanelReturnsToTheMapsAndOnTheMapsLoadsTheStore) {
    ProgressionWorld w;
    w.open("LevelSelection");
    ASSERT_TRUE(w.click("MapBtn3"));
    w.backKey();
    EXPECT_TRUE(w.shown("MapSelectionPanel"));
    EXPECT_FALSE(w.shown("LevelsSelectionPanel"));
    // The first press must only swap panels; a load started here would mean the key was handled as
    // on the map panel.
    EXPECT_FALSE(w.scenes->loading());
    w.backKey();
    EXPECT_TRUE(w.shown("LoadingPanel")) << "the level screen is left behind its loading panel";
    ASSERT_TRUE(w.waitForScene("Store"));
}

TEST(LevelScreen, ALevelLoadsGameplayWithTheChoiceAndAnInterstitialOverIt) {
    for (const char* pause : {"back key", "Pause Button"}) {
        SCOPED_TRACE(pause);
        ProgressionWorld w;
        w.prefs->setInt("MAP_2_LEVEL_3", 1);
        w.open("LevelSelection");
        // The ad loads on its network's own time, so the level is pressed only once one is ready
        // to be shown.
        ASSERT_TRUE(w.stepUntil([&] { return w.ads()->IsAdmobInterstitialLoaded(); }));
        ASSERT_TRUE(w.click("MapBtn2"));
        EXPECT_EQ(w.clickable(level(4)), Status::NotInteractable) << "a locked level cannot be pressed";
        ASSERT_TRUE(w.click(level(3)));
        EXPECT_EQ(game::state::LevelsManager::currentMap, 2);
        EXPECT_EQ(game::state::LevelsManager::currentLevel, 3);
        EXPECT_TRUE(w.scenes->loading());
        EXPECT_TRUE(w.shown("LoadingPanel"));
        EXPECT_FALSE(w.ads()->IsAdmobInterstitialLoaded()) << "the loaded interstitial was shown";
        ASSERT_TRUE(w.waitForScene("Gameplay"));
        // Stops the test when no ad is up, before the next line dereferences it.
        ASSERT_TRUE(w.adScreen().fullScreen());
        EXPECT_EQ(w.adScreen().fullScreen()->kind, kit::adnet::FullScreenKind::Interstitial);
        EXPECT_NE(w.world.find("Map 2 Level 3"), nullptr) << "the chosen level is the one shown";
        EXPECT_EQ(w.world.find("Map 2 Level 1"), nullptr);
        EXPECT_EQ(w.world.find("Map 1"), nullptr);
        // The name with a space is the Gameplay scene's own panel; "LoadingPanel" belongs to the
        // level screen.
        EXPECT_FALSE(w.shown("Loading Panel"));

        // The interstitial is never closed here. The fixture runs without the ad overlay, so the
        // key and the presses still reach the scene beneath.
        if (std::string(pause) == "back key") w.backKey();
        else ASSERT_TRUE(w.click(pause));
        EXPECT_TRUE(w.shown("Pause Panel"));
        ASSERT_TRUE(w.click("Pause Menu Button"));
        EXPECT_TRUE(w.shown("Loading Panel"));
        ASSERT_TRUE(w.waitForScene("MainMenu"));
        // currentLevel is static, so it keeps its value when the scene that set it is gone.
        EXPECT_EQ(game::state::LevelsManager::currentLevel, 3) << "the choice outlives the scene";
    }
}

} // namespace
