#pragma once
// The "Gameplay" scene until the hunt is built: it says which map and level
// were chosen, and its back key (or its menu button) returns to "MainMenu"
// behind the loading panel, as every screen leaves.
#include <string>

#include "engine/core/component_type.h"
#include "engine/ui/text.h"
#include "game/shell/scene_loading.h"

namespace game {

class HuntPlaceholderManager : public engine::Component, public LoadingScreen {
public:
    engine::Ref<engine::Text> titleText; // "Map 2 - Level 3"
    // loadingPanel, loadingBar: from LoadingScreen

    void BackButton();
    engine::Task LoadScene(std::string sceneName);

    void awake() override;
    void update() override; // the back key

    static void describe(engine::TypeBuilder<HuntPlaceholderManager>& t);
};

} // namespace game
