#pragma once
// The on-screen controls: widgets in a scene's UI (each on an object with a
// RectTransform, usually with an Image to show it) that report named
// buttons and axes to the input kit (kit/touch/touch_input.h), pressed with
// a finger or, while the mouse look is not captured, the mouse.
//
//   TouchButton   `buttonName` is held while a pointer is down on it (sliding
//                 on counts: a thumb rolled onto Fire fires). Its Image is
//                 tinted `pressedColor` while held.
//   TouchStick    a pointer that goes down on it drags the stick; the offset
//                 from the centre over `radius` (a share of the stick's half
//                 size) gives `axisX` / `axisY` (-1..1, up is +y) and, past
//                 0.5, the held direction buttons (`upButton`, ...). It keeps
//                 the pointer that grabbed it until that pointer lifts, even
//                 outside. `knob` (optional) is moved to show the offset.
//   TouchLookPad  a pointer that goes down on it reports its motion as
//                 `axisX` / `axisY` (pixels times `sensitivity`, up positive):
//                 dragging on the right half of a phone screen to look.
// All join the input kit while enabled and leave it when disabled, so hiding
// the controls' panel (the pause menu) releases their names.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component_type.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_layout.h"

namespace kit::touch {

class TouchInput;

class OnScreenControl : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;
    // Called by the input kit at the start of each frame while enabled.
    virtual void sample(TouchInput& input, const engine::UiLayout& layout) = 0;

protected:
    // Where this control is on the screen this frame; empty when it is not shown.
    engine::UiRect screenRect(const engine::UiLayout& layout) const;
};

class TouchButton : public OnScreenControl {
public:
    std::string buttonName;
    glm::vec4 pressedColor{0.75f, 0.75f, 0.75f, 1.0f};

    static void describe(engine::TypeBuilder<TouchButton>& t);
    void sample(TouchInput& input, const engine::UiLayout& layout) override;
    void onDisable() override;
    bool held() const { return held_; }

private:
    void tint(bool on);
    bool held_ = false;
    bool restKnown_ = false;
    glm::vec4 restColor_{1.0f};
};

class TouchStick : public OnScreenControl {
public:
    std::string axisX = "Joystick Move X";
    std::string axisY = "Joystick Move Y";
    std::string upButton = "Forward";
    std::string downButton = "Back";
    std::string leftButton = "Left";
    std::string rightButton = "Right";
    float radius = 1.0f; // share of the half size that reads as full deflection
    engine::Ref<engine::GameObject> knob;

    static void describe(engine::TypeBuilder<TouchStick>& t);
    void sample(TouchInput& input, const engine::UiLayout& layout) override;
    void onDisable() override;
    glm::vec2 value() const { return value_; }

private:
    void placeKnob(const engine::UiLayout& layout);
    int grabbed_ = 0;
    bool grabbing_ = false;
    glm::vec2 value_{0.0f};
    bool knobRestKnown_ = false;
    glm::vec3 knobRest_{0.0f};
};

class TouchLookPad : public OnScreenControl {
public:
    std::string axisX = "Mouse X";
    std::string axisY = "Mouse Y";
    float sensitivity = 0.1f;

    static void describe(engine::TypeBuilder<TouchLookPad>& t);
    void sample(TouchInput& input, const engine::UiLayout& layout) override;
    void onDisable() override { grabbing_ = false; OnScreenControl::onDisable(); }

private:
    int grabbed_ = 0;
    bool grabbing_ = false;
};

// Registers TouchButton, TouchStick, TouchLookPad and TouchControlsPanel
// (kit/touch/touch_controls_panel.h) for scene files.
void registerTouchComponents(engine::ComponentRegistry& registry);

} // namespace kit::touch
