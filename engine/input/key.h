#pragma once
// Keys, mouse buttons and gamepad controls as the input snapshot names them.
//
// Key values are SDL scancodes (the physical key, independent of the keyboard
// layout), so any key SDL knows can be held in a Key even when it has no name
// below. Names are SDL's key names with the spaces taken out ("Escape",
// "LeftShift", "Keypad4"); keyFromName() also reads them case-insensitively and
// with spaces, plus a few common aliases ("Esc", "Enter", "UpArrow").
// These functions only read tables: they need no SDL initialisation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key : std::uint16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44, Minus = 45, Equals = 46,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Insert = 73, Home = 74, PageUp = 75, Delete = 76, End = 77, PageDown = 78,
    Right = 79, Left = 80, Down = 81, Up = 82,
    KeypadEnter = 88,
    AndroidBack = 270, // SDL_SCANCODE_AC_BACK: the back key of phones and some remotes
    LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230,
};
constexpr int kKeyCount = 512; // every scancode is below this

std::string keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

enum class MouseButton : std::uint8_t { Left = 0, Right, Middle, X1, X2 };
constexpr int kMouseButtonCount = 5;
const char* mouseButtonName(MouseButton button); // "left", "right", "middle", "x1", "x2"
std::optional<MouseButton> mouseButtonFromName(std::string_view name);

// The standard gamepad layout of SDL's game-controller API (same numbering).
enum class GamepadButton : std::uint8_t {
    A = 0, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
};
constexpr int kGamepadButtonCount = 21;
enum class GamepadAxis : std::uint8_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int kGamepadAxisCount = 6;

// SDL's own names: "a", "leftshoulder", "dpup"; "leftx", "righttrigger".
std::string gamepadButtonName(GamepadButton button);
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name);
std::string gamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name);

} // namespace engine
