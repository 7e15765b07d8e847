#pragma once
// The splash screen: clears the progress when asked to, asks for the game's
// resolution, starts time, and after `loadingTime` seconds loads the main menu.
#include <string>

#include "engine/core/component_type.h"

namespace game {

class SplashManager : public engine::Component {
public:
    float loadingTime = 2;     // seconds on the splash before the next scene
    std::string gameSceneName; // the scene after the splash ("MainMenu")
    bool ResetData = false;    // clear the whole preference store at start-up

    void start() override;
    // Reached only by the delayed call: loads gameSceneName at once, replacing the splash.
    void LoadScene();

    static void describe(engine::TypeBuilder<SplashManager>& t);
};

} // namespace game
