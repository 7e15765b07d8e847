#pragma once
// Which button the keyboard moves to: the buttons a player could press with
// the mouse right now (usable, on screen, not covered by a panel above them),
// in reading order (rows from the top, left to right in a row), and the
// nearest of them in an arrow's direction.
//
// Pure computation over a layout, so it is tested without a window. The UI
// system owns the focused button and the keys (Tab, Shift+Tab, arrows,
// Enter, Space); see ui_system.h.
#include <vector>

#include "engine/ui/ui_layout.h"

namespace engine {

enum class FocusMove { Up, Down, Left, Right };

// Node indices of the focusable buttons' nodes, in reading order.
std::vector<int> focusOrder(const UiLayout& layout);

// Of `order`, the node nearest to `from` in the direction `move` (ahead of
// it along that axis, weighing sideways distance twice), or -1.
int focusInDirection(const UiLayout& layout, const std::vector<int>& order, int from, FocusMove move);

} // namespace engine
