#pragma once
// Moving from one screen to the next behind a loading panel whose bar follows
// the load. Every screen component (main menu, store, level screen, level HUD)
// has the same two editor fields and the same frame task; they inherit them
// from LoadingScreen and declare the fields with describeLoadingFields().
//
//   startTask(LoadScene("Store"));   // the caller never waits for it
//
// The task: show the panel and begin loading; then, in that same step and in
// every later one, end if the load is done, else set the bar to progress / 0.9
// (so it is full from 0.9 on) and wait a frame. The scene change ends the
// screen, and the task with it.
#include <memory>
#include <string>

#include "engine/core/component_type.h"
#include "engine/scene/scene_manager.h"
#include "engine/tasks/task.h"
#include "engine/ui/image.h"

namespace game {

// Shows the load's progress on the bar until it is done (the second step of the loading task).
engine::Task followLoad(std::shared_ptr<engine::AsyncOperation> load, engine::Ref<engine::Image> bar);

class LoadingScreen {
public:
    engine::Ref<engine::GameObject> loadingPanel; // hidden while the screen is in use
    engine::Ref<engine::Image> loadingBar;        // filled image: the load's progress

protected:
    // The screens' start-up counterpart: no panel of an earlier load on view.
    void hideLoading();
    engine::Task loadSceneTask(engine::SceneManager& scenes, std::string sceneName);
};

template <class T>
void describeLoadingFields(engine::TypeBuilder<T>& t) {
    t.field("loadingPanel", static_cast<engine::Ref<engine::GameObject> T::*>(&T::loadingPanel))
        .field("loadingBar", static_cast<engine::Ref<engine::Image> T::*>(&T::loadingBar));
}

} // namespace game
