#pragma once
// The game's icon, drawn in code so the window, the desktop's menu entry and
// the installed icon set are one picture: a duck on the evening marsh inside a
// round badge. Drawn at each size (not scaled from one bitmap), anti-aliased,
// transparent outside the badge.
//
// Callers must not: assume a size list here; the install's sizes are in
// game/icon/CMakeLists.txt.
#include <cstdint>
#include <vector>

namespace game {

// size*size RGBA pixels, rows top to bottom, straight (not premultiplied) alpha.
// size must be at least 1.
std::vector<std::uint8_t> drawAppIcon(int size);

} // namespace game
