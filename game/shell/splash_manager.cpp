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
}

void SplashManager::LoadScene() { sceneManager(*this).loadScene(gameSceneName); }

} // namespace game
