#pragma once
// A pressable widget. A press is a pointer (mouse left button or a finger)
// going down on the button and coming up over it again; the button then runs
// its `onClick` handlers (methods bound by name in scene data, in order), and
// after them any added in code. Presses are resolved in the frame's Input
// phase, so handlers run before that frame's update().
//
// Its look is a tint multiplied into its target graphic (the `targetGraphic`
// field, else the Image on its own object): normal, highlighted while the
// mouse is over it, pressed while held down on it, disabled while not
// interactable. A non-interactable button takes no press; like any picture
// that is a raycast target it still covers what lies under it.
//
// The keyboard reaches buttons too (ui_system.h): the focused one is drawn
// highlighted with a ring, Enter or Space presses it, and with no button
// focused Enter presses the panel's `isDefault` button (a confirmation's yes).
//
// Callers must not set the state themselves: the UI system keeps it.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"

namespace engine {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button final : public Component {
public:
    bool interactable = true;
    bool isDefault = false; // pressed by Enter when no button has the keyboard's focus
    Ref<Image> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<MethodCall> onClick;

    void setInteractable(bool on) { interactable = on; }
    // Usable: interactable, enabled and on an active object of a running scene.
    bool usable() const { return interactable && isActiveAndEnabled(); }

    ButtonState state() const { return interactable ? state_ : ButtonState::Disabled; }
    glm::vec4 tint() const;
    Image* graphic() const;

    void addListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    // What a press does: the bound handlers, then the listeners. Runs even when
    // not usable (the UI only calls it for usable buttons).
    void click();

    void onDisable() override { state_ = ButtonState::Normal; }

    static void describe(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable)
            .field("isDefault", &Button::isDefault)
            .field("targetGraphic", &Button::targetGraphic)
            .field("normalColor", &Button::normalColor)
            .field("highlightedColor", &Button::highlightedColor)
            .field("pressedColor", &Button::pressedColor)
            .field("disabledColor", &Button::disabledColor)
            .field("onClick", &Button::onClick);
    }

private:
    friend class UiSystem;
    ButtonState state_ = ButtonState::Normal;
    std::vector<std::function<void()>> listeners_;
};

} // namespace engine
