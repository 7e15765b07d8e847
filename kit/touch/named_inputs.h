#pragma once
// The named buttons and axes the first-person kit reads, and the desktop
// bindings they start with. One table says how each name is read; the
// defaults bind the keyboard, the mouse and a gamepad to the same names, the
// way desktop players expect:
//   WASD / arrows move, the mouse looks, left button fires, right button
//   zooms, R reloads, Space jumps, Shift sprints, C crouches, Z goes prone,
//   Q / E lean, F uses, V toggles the camera, 1-9 and 0 pick weapons, the
//   wheel scrolls, Escape is the back key (Pause / Main Menu).
//   Gamepad: left stick moves, right stick looks, right trigger fires, left
//   trigger zooms, A jumps, B crouches, X reloads, Y uses, left stick click
//   sprints, shoulders switch weapons, Start pauses, Back toggles the camera.
// The on-screen controls (kit/touch/touch_controls.h) report under the same
// names, so whoever reads a name never asks where it came from.
#include <string_view>
#include <vector>

#include "engine/input/input_map.h"

namespace kit::touch {

// Names read as held, pressed or released buttons.
const std::vector<std::string_view>& buttonNames();
// Axes read smoothed (they ease towards the raw value) ...
const std::vector<std::string_view>& smoothedAxisNames();
// ... and raw.
const std::vector<std::string_view>& rawAxisNames();

// Axes computed from the mouse rather than bound in the map.
inline constexpr std::string_view kMouseX = "Mouse X";
inline constexpr std::string_view kMouseY = "Mouse Y";
inline constexpr std::string_view kMouseScrollWheel = "Mouse Scroll Wheel";

// Adds the desktop bindings above to `map` (names already bound keep theirs too).
void bindDesktopDefaults(engine::InputMap& map);

} // namespace kit::touch
