#pragma once
// Null-safe setters for the widgets a screen reaches through its scene
// references: a reference left empty in a scene file changes nothing instead
// of crashing the screen. Shared by the menu, the store and the level screen.
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

inline void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
inline bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
inline void setText(const engine::Ref<engine::Text>& t, std::string value) {
    if (engine::Text* x = t.get()) x->setText(std::move(value));
}
inline void setUsable(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* x = b.get()) x->setInteractable(on);
}

} // namespace game
