/*
 * Turns on either display whose saved preference reads exactly 1, once, as the component wakes.
 * Any other value, an absent key (taken as 0) or an unset reference leaves that display's shown
 * flag untouched.
 */
#include "game/view/display_switches.h"

#include "game/shell/prefs_keys.h"
#include "game/shell/services.h"
#include "kit/visual/fps_counter.h"
#include "kit/visual/frame_count.h"

namespace game {

void DisplaySwitches::describe(engine::TypeBuilder<DisplaySwitches>& t) {
    t.field("frameRate", &DisplaySwitches::frameRate).field("waterPanel", &DisplaySwitches::waterPanel);
}

void DisplaySwitches::awake() {
    const engine::PrefsStore& store = prefs(*this);
    if (kit::visual::FPS* f = frameRate.get(); f && keys::readOr(store, keys::kShowFps, 0) == 1) f->shown = true;
    if (kit::visual::FrameCount* p = waterPanel.get(); p && keys::readOr(store, keys::kShowWaterPanel, 0) == 1)
        p->shown = true;
}

} // namespace game
