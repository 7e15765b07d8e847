/*
 * Holds the tables of input names and fills an input map with keyboard, mouse and gamepad bindings
 * for them. The name functions each build their list on the first call and hand out the same one
 * afterwards. bindDesktopDefaults() only adds bindings, often several per name, so more than one
 * device can drive a name; the scale of a binding gives its sign, which lets opposite keys share
 * one axis.
 */
#include "kit/touch/named_inputs.h"

#include <string>

namespace kit::touch {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputBinding;
using engine::Key;
using engine::MouseButton;

const std::vector<std::string_view>& buttonNames() {
    static const std::vector<std::string_view> names = {
        "Left", "Right", "Forward", "Back", "Fire", "Zoom", "Jump", "Crouch", "Prone", "Sprint", "Lean Left",
        "Lean Right", "Use", "Toggle Camera", "Throw Grenade", "Reload", "Fire Mode", "Melee Attack",
        "Toggle Flashlight", "Holster Weapon", "Drop Weapon", "Bullet Time", "Toggle Deadzone Aiming", "Help",
        "Main Menu", "Pause", "Select Next Weapon", "Select Previous Weapon", "Select Next Grenade",
        "Select Weapon 1", "Select Weapon 2", "Select Weapon 3", "Select Weapon 4", "Select Weapon 5",
        "Select Weapon 6", "Select Weapon 7", "Select Weapon 8", "Select Weapon 9", "Select Weapon 0"};
    return names;
}

const std::vector<std::string_view>& smoothedAxisNames() {
    // The wheel is listed here, yet TouchInput::getAxis() returns it raw, because a notch is a
    // single impulse.
    static const std::vector<std::string_view> names = {"Joystick Move X", "Joystick Move Y", "Joystick Look X",
                                                        "Joystick Look Y", "Xbox Dpad X",     "Xbox Dpad Y",
                                                        kMouseScrollWheel};
    return names;
}

const std::vector<std::string_view>& rawAxisNames() {
    // TouchInput's constructor walks the other two tables but not this one: these axes are read on
    // demand and need no easing.
    static const std::vector<std::string_view> names = {kMouseX, kMouseY, "Xbox R Trigger", "Xbox L Trigger"};
    return names;
}

void bindDesktopDefaults(engine::InputMap& map) {
    const auto key = [&](const char* name, Key k, float scale = 1) { map.bind(name, InputBinding::key(k, scale)); };
    const auto pad = [&](const char* name, GamepadButton b, float scale = 1) {
        map.bind(name, InputBinding::pad(b, scale));
    };
    const auto axis = [&](const char* name, GamepadAxis a, float scale = 1) {
        map.bind(name, InputBinding::padAxis(a, scale));
    };
    // Moving: held buttons and the move axes, from WASD, the arrows and the left stick (SDL's y grows downwards).
    key("Forward", Key::W), key("Forward", Key::Up), axis("Forward", GamepadAxis::LeftY, -1);
    key("Back", Key::S), key("Back", Key::Down), axis("Back", GamepadAxis::LeftY);
    key("Left", Key::A), key("Left", Key::Left), axis("Left", GamepadAxis::LeftX, -1);
    key("Right", Key::D), key("Right", Key::Right), axis("Right", GamepadAxis::LeftX);
    // Opposite directions share one signed axis: A and the left arrow are scaled by -1, D and the
    // right arrow by 1.
    key("Joystick Move X", Key::A, -1), key("Joystick Move X", Key::Left, -1);
    key("Joystick Move X", Key::D), key("Joystick Move X", Key::Right), axis("Joystick Move X", GamepadAxis::LeftX);
    key("Joystick Move Y", Key::S, -1), key("Joystick Move Y", Key::Down, -1);
    // The -1 on LeftY makes pushing the stick up raise the axis, the same sign as W and as
    // TouchStick's value.
    key("Joystick Move Y", Key::W), key("Joystick Move Y", Key::Up), axis("Joystick Move Y", GamepadAxis::LeftY, -1);
    axis("Joystick Look X", GamepadAxis::RightX), axis("Joystick Look Y", GamepadAxis::RightY, -1);
    // The d-pad is made of buttons, so each opposite pair is bound with opposite signs to read as
    // one axis.
    pad("Xbox Dpad X", GamepadButton::DpadLeft, -1), pad("Xbox Dpad X", GamepadButton::DpadRight);
    pad("Xbox Dpad Y", GamepadButton::DpadDown, -1), pad("Xbox Dpad Y", GamepadButton::DpadUp);
    // The triggers are bound twice, here as axes and below as Fire and Zoom. TouchInput counts a
    // magnitude of 0.5 or more as held, which lets an analog trigger act as a button.
    axis("Xbox R Trigger", GamepadAxis::RightTrigger), axis("Xbox L Trigger", GamepadAxis::LeftTrigger);

    map.bind("Fire", InputBinding::mouse(MouseButton::Left)), axis("Fire", GamepadAxis::RightTrigger);
    map.bind("Zoom", InputBinding::mouse(MouseButton::Right)), axis("Zoom", GamepadAxis::LeftTrigger);
    key("Reload", Key::R), pad("Reload", GamepadButton::X);
    key("Jump", Key::Space), pad("Jump", GamepadButton::A);
    key("Sprint", Key::LeftShift), key("Sprint", Key::RightShift), pad("Sprint", GamepadButton::LeftStick);
    key("Crouch", Key::C), pad("Crouch", GamepadButton::B);
    key("Prone", Key::Z), key("Lean Left", Key::Q), key("Lean Right", Key::E);
    key("Use", Key::F), pad("Use", GamepadButton::Y);
    key("Toggle Camera", Key::V), pad("Toggle Camera", GamepadButton::Back);
    key("Fire Mode", Key::B), key("Melee Attack", Key::G), key("Throw Grenade", Key::T);
    key("Toggle Flashlight", Key::L), key("Holster Weapon", Key::H), key("Drop Weapon", Key::Backspace);
    key("Bullet Time", Key::Y), key("Help", Key::F1);
    // Escape and Android's back key are bound to both Pause and Main Menu, so one press shows
    // under both names and the reader picks the one it answers to.
    key("Pause", Key::Escape), key("Pause", Key::AndroidBack), pad("Pause", GamepadButton::Start);
    key("Main Menu", Key::Escape), key("Main Menu", Key::AndroidBack);
    pad("Select Next Weapon", GamepadButton::RightShoulder), pad("Select Previous Weapon", GamepadButton::LeftShoulder);
    key("Select Next Weapon", Key::PageDown), key("Select Previous Weapon", Key::PageUp);
    // Relies on Key::Num1 to Num9 being consecutive: i = 3 gives Num1 + 2, bound to "Select Weapon
    // 3".
    for (int i = 1; i <= 9; ++i)
        map.bind("Select Weapon " + std::to_string(i),
                 InputBinding::key(static_cast<Key>(static_cast<int>(Key::Num1) + i - 1)));
    // Bound by itself, so nothing depends on where Num0 sits in the enum.
    key("Select Weapon 0", Key::Num0);
}

} // namespace kit::touch
