#pragma once
// The splash screen: clears the progress when asked to, asks for the game's
// resolution, starts time, and after `loadingTime` seconds shows the main menu.
// The menu loads while the splash shows (parsed on a worker, built and
// prepared a slice a frame) from the splash's second frame on, and is
// switched on when the time is up, in that frame, as if loaded then; the
// frame that shows it no longer builds it.
#include <memory>
#include <string>

#include "engine/core/component_type.h"
#include "engine/scene/scene_manager.h"
#include "engine/tasks/task.h"

namespace game {

class SplashManager : public engine::Component {
public:
    float loadingTime = 2;     // seconds on the splash before the next scene
    std::string gameSceneName; // the scene after the splash ("MainMenu")
    bool ResetData = false;    // clear the whole preference store at start-up

    void start() override;
    // Reached only by the delayed call: shows gameSceneName at once, replacing the splash.
    void LoadScene();

    static void describe(engine::TypeBuilder<SplashManager>& t);

private:
    engine::Task loadBehindTheSplash();

    std::shared_ptr<engine::AsyncOperation> next_; // the scene after the splash, held back until its time
    bool timeUp_ = false;                         // LoadScene ran: no load is started behind the splash after it
};

} // namespace game
