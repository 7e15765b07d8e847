#pragma once
// Shows or hides an object from a widget's press handler: a close button on a
// message panel binds its onClick to "Hide" here. The target defaults to the
// object this component is on.
#include "engine/core/component_type.h"
#include "engine/core/game_object.h"

namespace engine {

class SetActiveAction : public Component {
public:
    Ref<GameObject> target;

    void Show() { set(true); }
    void Hide() { set(false); }
    void Toggle() {
        if (GameObject* t = resolved()) t->setActive(!t->activeSelf());
    }

    static void describe(TypeBuilder<SetActiveAction>& t) {
        t.field("target", &SetActiveAction::target)
            .method("Show", &SetActiveAction::Show)
            .method("Hide", &SetActiveAction::Hide)
            .method("Toggle", &SetActiveAction::Toggle);
    }

private:
    GameObject* resolved() const { return target ? target.get() : &gameObject(); }
    void set(bool on) {
        if (GameObject* t = resolved()) t->setActive(on);
    }
};

} // namespace engine
