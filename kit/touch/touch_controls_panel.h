#pragma once
// TouchControlsPanel: sits on the object that holds a scene's on-screen
// controls and shows them only to a player who can use them.
//
// On a desktop in play the mouse is the look (the input kit captures it),
// so it cannot press a stick or a button on the screen; drawn anyway, the
// controls only hide the gun and the marsh. The panel therefore draws its
// controls (every Image and Text below it) while
//   - a finger has touched the screen at any time in this run, or
//   - the look is not captured (the mouse is a pointer and presses them).
// Hidden, the controls keep sampling: a finger's first touch lands on a
// control as it would if drawn, and from then on they show.
//
// It decides when enabled, again at start() (in a scene's first frame every
// component has been enabled by then, so a player that captured the look is
// seen before anything is drawn) and every frame after.
//
// It changes only whether the pictures draw, never whether the controls are
// active: whoever shows and hides the panel (the hunt's pause) still does so
// with setActive. `alwaysShow` keeps the old behaviour (a test range's
// screenshots, a touch-first build).
#include "engine/core/component_type.h"

namespace kit::touch {

class TouchControlsPanel : public engine::Component {
public:
    bool alwaysShow = false;

    static void describe(engine::TypeBuilder<TouchControlsPanel>& t);
    void onEnable() override;
    void start() override { update(); }
    void update() override;
    bool shown() const { return shown_; }

private:
    void apply(bool show);
    bool shown_ = true;
    bool applied_ = false;
};

} // namespace kit::touch
