/*
 * Shows the mark while the button beside it is not interactable, and calls setActive only on a
 * change.
 */
#include "game/progression/lock_mark_controller.h"

namespace game {

void LockMarkController::follow() {
    engine::GameObject* mark = lockMark.get();
    const engine::Button* button = getComponent<engine::Button>();
    if (!mark || !button) return;
    const bool locked = !button->interactable;
    if (mark->activeSelf() != locked) mark->setActive(locked);
}

} // namespace game
