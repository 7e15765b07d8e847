/*
 * Decides each frame whether the on-screen controls are drawn, and switches the Image and Text
 * components on the panel's object and everything below it to match. update() works out the answer
 * and apply() walks the tree only when it changes.
 */
#include "kit/touch/touch_controls_panel.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kit/touch/touch_input.h"

namespace kit::touch {

namespace {
void setDrawn(engine::GameObject& o, bool on) {
    for (engine::Image* image : o.getComponents<engine::Image>()) image->setEnabled(on);
    for (engine::Text* text : o.getComponents<engine::Text>()) text->setEnabled(on);
    for (engine::Transform* child : o.transform().children()) setDrawn(child->gameObject(), on);
}
} // namespace

void TouchControlsPanel::describe(engine::TypeBuilder<TouchControlsPanel>& t) {
    t.field("alwaysShow", &TouchControlsPanel::alwaysShow);
}

void TouchControlsPanel::onEnable() {
    applied_ = false; // children may have changed while the panel was away
    update();
}

void TouchControlsPanel::update() {
    const TouchInput* touch = world().service<TouchInput>();
    apply(alwaysShow || !touch || touch->onScreenControlsUseful());
}

void TouchControlsPanel::apply(bool show) {
    // shown_ starts out true, so applied_ is what lets a first call with show == true through.
    if (applied_ && show == shown_) return;
    shown_ = show;
    applied_ = true;
    setDrawn(gameObject(), show);
}

} // namespace kit::touch
