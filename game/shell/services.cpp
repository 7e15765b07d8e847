/*
 * Finds a service by its type in the component's world and returns it as a reference. Nothing is
 * cached, so each call looks it up again.
 */
#include "game/shell/services.h"

#include <string>

#include "engine/log/check.h"

#include "engine/core/world.h"

namespace game {

namespace {
template <class T>
T& required(const engine::Component& c, const char* what) {
    T* s = c.world().service<T>();
    // The text in what completes the failure message, as in "no screen in this world".
    ENGINE_CHECK(s, std::string("no ") + what + " in this world: install it with the world set-up (or World::provide) before loading scenes");
    return *s;
}
} // namespace

engine::PrefsStore& prefs(const engine::Component& c) { return required<engine::PrefsStore>(c, "preference store"); }
engine::SceneManager& sceneManager(const engine::Component& c) { return required<engine::SceneManager>(c, "scene manager"); }
engine::Screen& screen(const engine::Component& c) { return required<engine::Screen>(c, "screen"); }
CoinPurse& coinPurse(const engine::Component& c) { return required<CoinPurse>(c, "coin purse"); }

} // namespace game
