#pragma once
// The map-and-level screen: a map panel with one button per map and a level
// panel whose level buttons are shown in pages. The same level buttons serve
// every map; choosing a map only decides which of them are usable (a level
// is usable when its "MAP_m_LEVEL_l" key reads exactly 1). The first visit
// creates the level keys for as many maps and levels as there are buttons.
//
// The choice reaches "Gameplay" through the class-wide `currentMap` and
// `currentLevel` (game/shell/game_state.h).
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_loading.h"

namespace game {

class LevelsManager : public engine::Component, public state::LevelsManager, public LoadingScreen {
public:
    engine::Ref<engine::GameObject> mapSelectionPanel;
    engine::Ref<engine::GameObject> levelsSelectionPanel;
    std::vector<engine::Ref<engine::GameObject>> levelContainer; // the pages; entry k is page k + 1
    // loadingPanel, loadingBar: from LoadingScreen
    std::vector<engine::Ref<engine::Button>> mapsBtn; // only their count is used
    engine::Ref<engine::Button> nextLevelsPageBtn;
    engine::Ref<engine::Button> prevLevelsPageBtn;
    std::vector<engine::Ref<engine::Button>> levelsBtn; // across all pages; entry j is level j + 1
    // The level panel names the marsh it shows: `mapNameText` gets entry
    // mapNum - 1 of `mapNames` at each map choice (kept as it is for a map
    // with no name).
    engine::Ref<engine::Text> mapNameText;
    std::vector<std::string> mapNames;

    void LoadLevelsData();
    void SelectMap(int mapNum);
    // pageNum is a step (+1 or -1), not a page number.
    void ChangeLevelsPage(int pageNum);
    void SelectLevel(int levelNum);
    void BackButton();
    engine::Task LoadScene(std::string sceneName);

    // The page on show, from 1 (0 before a map was chosen).
    int page() const { return levelsPageCounter; }

    void awake() override { LoadLevelsData(); } // "when the component is created"
    void update() override;                     // the back key

    static void describe(engine::TypeBuilder<LevelsManager>& t);

private:
    void click();
    int levelsPageCounter = 0;
};

} // namespace game
