#include "game/shell/scene_loading.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace game {

engine::Task followLoad(std::shared_ptr<engine::AsyncOperation> load, engine::Ref<engine::Image> bar) {
    while (!load->isDone()) {
        if (engine::Image* b = bar.get()) b->setFillAmount(std::clamp(load->progress() / 0.9f, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

void LoadingScreen::hideLoading() {
    if (engine::GameObject* p = loadingPanel.get()) p->setActive(false);
    if (engine::Image* b = loadingBar.get()) b->setFillAmount(0);
}

engine::Task LoadingScreen::loadSceneTask(engine::SceneManager& scenes, std::string sceneName) {
    if (engine::GameObject* p = loadingPanel.get()) p->setActive(true);
    std::shared_ptr<engine::AsyncOperation> load = scenes.loadSceneAsync(sceneName);
    co_await followLoad(load, loadingBar);
    // A load that failed leaves this screen running: take the panel away again
    // rather than leave the player behind a bar that will never fill.
    if (load->failed()) hideLoading();
}

} // namespace game
