#include "game/shell/services.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/world.h"

namespace game {

namespace {
template <class T>
T& required(const engine::Component& c, const char* what) {
    T* s = c.world().service<T>();
    if (!s) {
        std::fprintf(stderr, "no %s in this world: provide one (World::provide) before loading scenes\n", what);
        std::abort();
    }
    return *s;
}
} // namespace

engine::PrefsStore& prefs(const engine::Component& c) { return required<engine::PrefsStore>(c, "preference store"); }
engine::SceneManager& sceneManager(const engine::Component& c) { return required<engine::SceneManager>(c, "scene manager"); }
engine::Screen& screen(const engine::Component& c) { return required<engine::Screen>(c, "screen"); }

} // namespace game
