#pragma once
// Reaching the engine services a game component uses, from the component's world.
// The program provides all of them before the first scene loads; a missing one
// is a wiring fault of the program, reported with the fix.
#include "engine/app/screen.h"
#include "engine/core/component.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"

namespace game {

engine::PrefsStore& prefs(const engine::Component& c);
engine::SceneManager& sceneManager(const engine::Component& c);
engine::Screen& screen(const engine::Component& c);

} // namespace game
