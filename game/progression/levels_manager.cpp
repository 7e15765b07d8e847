#include "game/progression/levels_manager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/ads/ads_manager.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"
#include "game/shell/widget_refs.h"

namespace game {

void LevelsManager::describe(engine::TypeBuilder<LevelsManager>& t) {
    t.field("mapSelectionPanel", &LevelsManager::mapSelectionPanel)
        .field("levelsSelectionPanel", &LevelsManager::levelsSelectionPanel)
        .field("levelContainer", &LevelsManager::levelContainer);
    describeLoadingFields(t);
    t.field("mapsBtn", &LevelsManager::mapsBtn)
        .field("nextLevelsPageBtn", &LevelsManager::nextLevelsPageBtn)
        .field("prevLevelsPageBtn", &LevelsManager::prevLevelsPageBtn)
        .field("levelsBtn", &LevelsManager::levelsBtn)
        .field("mapNameText", &LevelsManager::mapNameText)
        .field("mapNames", &LevelsManager::mapNames)
        .method("SelectMap", &LevelsManager::SelectMap)
        .method("ChangeLevelsPage", &LevelsManager::ChangeLevelsPage)
        .method("SelectLevel", &LevelsManager::SelectLevel)
        .method("BackButton", &LevelsManager::BackButton);
}

void LevelsManager::click() {
    if (SoundManager* s = SoundManager::Instance(world())) s->ButtonClickSound();
}

void LevelsManager::LoadLevelsData() {
    show(mapSelectionPanel, true);
    show(levelsSelectionPanel, false);
    hideLoading();
    // Level 1 of the first three maps is open from the start; a map beyond
    // them starts all locked, and nothing in the game opens its first level.
    engine::PrefsStore& store = prefs(*this);
    const int maps = static_cast<int>(mapsBtn.size()), levels = static_cast<int>(levelsBtn.size());
    for (int m = 1; m <= maps; ++m)
        for (int l = 1; l <= levels; ++l) (void)keys::readOrCreate(store, keys::levelKey(m, l), keys::firstLevelState(m, l));
}

void LevelsManager::SelectMap(int mapNum) {
    click();
    currentMap = mapNum;
    if (engine::Text* t = mapNameText.get(); t && mapNum >= 1 && mapNum <= static_cast<int>(mapNames.size()))
        t->setText(mapNames[static_cast<size_t>(mapNum - 1)]);
    engine::PrefsStore& store = prefs(*this);
    for (size_t j = 0; j < levelsBtn.size(); ++j)
        // A key whose creation could not be saved still reads as it was created.
        setUsable(levelsBtn[j], keys::readOr(store, keys::levelKey(currentMap, static_cast<int>(j) + 1),
                                             keys::firstLevelState(currentMap, static_cast<int>(j) + 1)) == 1);
    show(mapSelectionPanel, false);
    show(levelsSelectionPanel, true);
    if (levelContainer.empty()) return;
    // The level panel is expected to have at least two pages: next is made
    // usable without looking at the count.
    setUsable(nextLevelsPageBtn, true);
    setUsable(prevLevelsPageBtn, false);
    for (size_t k = 0; k < levelContainer.size(); ++k) show(levelContainer[k], k == 0);
    levelsPageCounter = 1;
}

void LevelsManager::ChangeLevelsPage(int pageNum) {
    // No wrap-around: the buttons' states keep the counter on the pages. The
    // sum is only kept from overflowing, whatever step a scene binds.
    levelsPageCounter = static_cast<int>(std::clamp<long long>(static_cast<long long>(levelsPageCounter) + pageNum,
                                                               INT_MIN, INT_MAX));
    const int pages = static_cast<int>(levelContainer.size());
    if (levelsPageCounter == 1) {
        setUsable(prevLevelsPageBtn, false);
        setUsable(nextLevelsPageBtn, true);
    } else {
        setUsable(prevLevelsPageBtn, true);
        setUsable(nextLevelsPageBtn, levelsPageCounter != pages);
    }
    if (pages > 0 && levelsPageCounter >= 0 && levelsPageCounter <= pages)
        for (int k = 0; k < pages; ++k) show(levelContainer[static_cast<size_t>(k)], k + 1 == levelsPageCounter);
    engine::logLine(std::to_string(levelsPageCounter));
}

void LevelsManager::SelectLevel(int levelNum) {
    click();
    currentLevel = levelNum;
    startTask(LoadScene(scenes::kGameplay), "LoadScene");
    // After the load has begun, so the level loads behind the ad.
    if (AdsManager* ads = AdsManager::Instance.get(); ads && ads->IsAdmobInterstitialLoaded())
        ads->ShowInterstitialAd(InterstitialAdnetwork::AdmobInterstitial);
}

void LevelsManager::BackButton() {
    click();
    if (shown(mapSelectionPanel)) {
        startTask(LoadScene(scenes::kStore), "LoadScene");
    } else if (shown(levelsSelectionPanel)) {
        show(mapSelectionPanel, true);
        show(levelsSelectionPanel, false);
    }
}

engine::Task LevelsManager::LoadScene(std::string sceneName) {
    return loadSceneTask(sceneManager(*this), std::move(sceneName));
}

void LevelsManager::update() {
    if (auto* input = world().service<engine::Input>(); input && input->backKeyDown()) BackButton();
}

} // namespace game
