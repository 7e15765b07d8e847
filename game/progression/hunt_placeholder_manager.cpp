/*
 * Titles the screen with the chosen map and level and leads back to the main menu. The back key,
 * polled in update, and the bound button method both end in BackButton, which starts the load as a
 * task.
 */
#include "game/progression/hunt_placeholder_manager.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_names.h"
#include "game/shell/services.h"
#include "game/shell/sound_manager.h"

namespace game {

void HuntPlaceholderManager::describe(engine::TypeBuilder<HuntPlaceholderManager>& t) {
    t.field("titleText", &HuntPlaceholderManager::titleText);
    describeLoadingFields(t);
    t.method("BackButton", &HuntPlaceholderManager::BackButton);
}

// The class-wide numbers are read once here, so a later change to them does not reach the title.
void HuntPlaceholderManager::awake() {
    hideLoading();
    if (engine::Text* title = titleText.get())
        title->setText("Map " + std::to_string(state::LevelsManager::currentMap) + " - Level " +
                       std::to_string(state::LevelsManager::currentLevel));
}

void HuntPlaceholderManager::BackButton() {
    // Without a sound manager only the click is skipped; the load still starts.
    if (SoundManager* s = SoundManager::Instance(world())) s->ButtonClickSound();
    startTask(LoadScene(scenes::kMainMenu), "LoadScene");
}

engine::Task HuntPlaceholderManager::LoadScene(std::string sceneName) {
    return loadSceneTask(sceneManager(*this), std::move(sceneName));
}

void HuntPlaceholderManager::update() {
    if (auto* input = world().service<engine::Input>(); input && input->backKeyDown()) BackButton();
}

} // namespace game
