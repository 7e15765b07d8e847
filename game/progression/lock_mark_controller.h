#pragma once
// Shows a lock mark on a button while the button is not usable, so a locked
// level reads as locked by its shape and not by its faded colour alone. Put
// it on the button's object and point `lockMark` at the mark (a child with a
// lock picture); the mark follows the button's `interactable` every frame,
// after the screens' handlers and updates have set it.
#include "engine/core/component_type.h"
#include "engine/ui/button.h"

namespace game {

class LockMarkController : public engine::Component {
public:
    engine::Ref<engine::GameObject> lockMark;

    void onEnable() override { follow(); }
    void lateUpdate() override { follow(); }

    static void describe(engine::TypeBuilder<LockMarkController>& t) {
        t.field("lockMark", &LockMarkController::lockMark);
    }

private:
    void follow();
};

} // namespace game
