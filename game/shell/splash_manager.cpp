#include "game/shell/splash_manager.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/shell/services.h"

namespace game {

void SplashManager::describe(engine::TypeBuilder<SplashManager>& t) {
    t.field("loadingTime", &SplashManager::loadingTime)
        .field("gameSceneName", &SplashManager::gameSceneName)
        .field("ResetData", &SplashManager::ResetData)
        .method("LoadScene", &SplashManager::LoadScene);
}

void SplashManager::start() {
    if (ResetData && !prefs(*this).deleteAll())
        engine::logLine("splash: the saved progress could not be reset; it is kept as it was");
    screen(*this).setResolution(1920, 1080, true);
    world().setTimeScale(1);
    Invoke("LoadScene", loadingTime);
    startTask(loadBehindTheSplash());
}

engine::Task SplashManager::loadBehindTheSplash() {
    // The first frame is shown before the next scene's load begins: in a
    // headless run, whose frames wait for the parse, it waited for the menu's.
    co_await engine::NextFrame{};
    // Another load in flight keeps the scene manager busy: then the next
    // scene is loaded when the time is up, all in that frame.
    engine::SceneManager& scenes = sceneManager(*this);
    if (timeUp_ || scenes.loading()) co_return;
    next_ = scenes.loadSceneAsync(gameSceneName);
    next_->allowSceneActivation = false;
}

void SplashManager::LoadScene() {
    timeUp_ = true;
    if (!next_) {
        sceneManager(*this).loadScene(gameSceneName);
        return;
    }
    // A scene that could not be loaded was reported when its load began.
    next_->allowSceneActivation = true;
    next_.reset();
}

} // namespace game
