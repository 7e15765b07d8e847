#pragma once
// The state of every input device for one frame. Built once at the start of
// the frame (the Input phase) from the previous snapshot and the events that
// arrived since; every component reads the same snapshot during that frame.
//
// Edges: "went down" / "went up" are true only in the frame the change arrived.
// A key pressed and let go within one frame reads as went down and went up,
// not held. Fingers that lifted stay in `touches` for that one frame with
// `ended` set; gamepads that went away stay for one frame, not connected.
//
// Callers must not keep references into a snapshot past the frame.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input_event.h"

namespace engine {

struct ButtonEdges {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

struct TouchPoint {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f}; // motion this frame
    bool began = false;    // touched down this frame
    bool ended = false;    // lifted this frame (last frame it is listed)
};

struct GamepadState {
    int id = 0;              // SDL's instance id, or the replay's pad
    std::string name;
    bool connected = true;
    bool connectedThisFrame = false;
    std::array<ButtonEdges, kGamepadButtonCount> buttons{};
    std::array<float, kGamepadAxisCount> axes{};

    const ButtonEdges& button(GamepadButton b) const { return buttons[static_cast<int>(b)]; }
    float axis(GamepadAxis a) const { return axes[static_cast<int>(a)]; }
};

struct InputSnapshot {
    std::uint64_t frame = 0;

    std::bitset<kKeyCount> keysHeld, keysWentDown, keysWentUp;

    bool mouseKnown = false;        // false until the pointer has been seen over the window
    glm::vec2 mousePosition{0.0f};  // drawable pixels
    glm::vec2 mouseDelta{0.0f};     // pointer motion plus captured (look) motion this frame
    glm::vec2 wheel{0.0f};
    std::array<ButtonEdges, kMouseButtonCount> mouseButtons{};

    std::vector<TouchPoint> touches;
    std::vector<GamepadState> gamepads;

    std::vector<InputEvent> events; // what built this snapshot, in arrival order

    bool keyHeld(Key k) const { return keysHeld.test(index(k)); }
    bool keyWentDown(Key k) const { return keysWentDown.test(index(k)); }
    bool keyWentUp(Key k) const { return keysWentUp.test(index(k)); }
    // The device's back key: Escape (or a phone's back key) going down this frame.
    bool backKeyDown() const { return keyWentDown(Key::Escape) || keyWentDown(Key::AndroidBack); }
    const ButtonEdges& mouseButton(MouseButton b) const { return mouseButtons[static_cast<int>(b)]; }
    const TouchPoint* touch(int id) const;
    const GamepadState* gamepad(int id) const;
    // The first connected gamepad, or nullptr.
    const GamepadState* firstGamepad() const;

private:
    static size_t index(Key k) {
        const auto i = static_cast<size_t>(k);
        return i < kKeyCount ? i : 0;
    }
};

// The next frame's snapshot: `previous` carried over (held keys, pointer,
// fingers, pads) with its edges cleared, then `events` applied in order.
InputSnapshot nextSnapshot(const InputSnapshot& previous, std::span<const InputEvent> events, std::uint64_t frame);

} // namespace engine
