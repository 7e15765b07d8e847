#pragma once
// Internal: the UI system opens and closes the immediate-mode GUI pass around
// the onGUI hooks. Not for game code.
#include <vector>

#include "engine/ui/ui_rect.h"

namespace engine {
class UiFonts;
}

namespace engine::gui_detail {

// `controls` receives the screen rect of every control drawn in the pass
// (sliders, scroll bars, toggles, buttons), so that presses on them are kept
// from the widgets underneath in the next frame.
void beginPass(const UiFonts& fonts, std::vector<UiRect>& controls);
void endPass();

} // namespace engine::gui_detail
