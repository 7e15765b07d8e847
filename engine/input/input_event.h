#pragma once
// One raw input event: what the SDL event source, the replay player and tests
// hand to the Input service. Events queue up during a frame and are turned
// into the next frame's snapshot all at once, in arrival order.
//
// Positions are in drawable pixels (what the GUI lays out in), origin at the
// top-left corner, y pointing down. Build events with the named makers below
// rather than by filling fields, so that unused fields stay neutral.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/input/key.h"

namespace engine {

enum class InputEventType : std::uint8_t {
    Key,                 // key, down
    MouseMove,           // position: the pointer moved there (motion delta is the difference)
    MouseLook,           // delta: relative motion with the cursor captured (position unchanged)
    MouseButton,         // button, down; at the current pointer position
    MouseWheel,          // delta: x to the right, y away from the user
    TouchDown,           // id (finger), position
    TouchMove,           // id, position
    TouchUp,             // id, position
    GamepadConnected,    // id, text (the controller's name)
    GamepadDisconnected, // id
    GamepadButton,       // id, control (GamepadButton), down
    GamepadAxis,         // id, control (GamepadAxis), value -1..1 (triggers 0..1)
};

struct InputEvent {
    InputEventType type = InputEventType::Key;
    bool down = false;
    Key key = Key::Unknown;
    MouseButton button = MouseButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    int id = 0;
    int control = 0;
    float value = 0;
    std::string text;

    static InputEvent keyEvent(Key k, bool isDown) {
        InputEvent e;
        e.type = InputEventType::Key;
        e.key = k;
        e.down = isDown;
        return e;
    }
    static InputEvent mouseMove(glm::vec2 p) {
        InputEvent e;
        e.type = InputEventType::MouseMove;
        e.position = p;
        return e;
    }
    static InputEvent mouseLook(glm::vec2 d) {
        InputEvent e;
        e.type = InputEventType::MouseLook;
        e.delta = d;
        return e;
    }
    static InputEvent mouseButton(MouseButton b, bool isDown) {
        InputEvent e;
        e.type = InputEventType::MouseButton;
        e.button = b;
        e.down = isDown;
        return e;
    }
    static InputEvent mouseWheel(glm::vec2 d) {
        InputEvent e;
        e.type = InputEventType::MouseWheel;
        e.delta = d;
        return e;
    }
    static InputEvent touch(InputEventType phase, int finger, glm::vec2 p) {
        InputEvent e;
        e.type = phase;
        e.id = finger;
        e.position = p;
        return e;
    }
    static InputEvent gamepadConnected(int pad, std::string name) {
        InputEvent e;
        e.type = InputEventType::GamepadConnected;
        e.id = pad;
        e.text = std::move(name);
        return e;
    }
    static InputEvent gamepadDisconnected(int pad) {
        InputEvent e;
        e.type = InputEventType::GamepadDisconnected;
        e.id = pad;
        return e;
    }
    static InputEvent gamepadButton(int pad, GamepadButton b, bool isDown) {
        InputEvent e;
        e.type = InputEventType::GamepadButton;
        e.id = pad;
        e.control = static_cast<int>(b);
        e.down = isDown;
        return e;
    }
    static InputEvent gamepadAxis(int pad, GamepadAxis a, float v) {
        InputEvent e;
        e.type = InputEventType::GamepadAxis;
        e.id = pad;
        e.control = static_cast<int>(a);
        e.value = v;
        return e;
    }
};

} // namespace engine
