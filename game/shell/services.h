#pragma once
// Reaching the services a game component uses (the engine's and the coin
// purse), from the component's world. The world set-up (game/world_setup.h)
// provides all of them before the first scene loads; a missing one is a
// wiring fault, reported with the fix.
#include "engine/app/screen.h"
#include "engine/core/component.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/coin_purse.h"

namespace game {

CoinPurse& coinPurse(const engine::Component& c);
engine::PrefsStore& prefs(const engine::Component& c);
engine::SceneManager& sceneManager(const engine::Component& c);
engine::Screen& screen(const engine::Component& c);

} // namespace game
