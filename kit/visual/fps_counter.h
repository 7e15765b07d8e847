#pragma once
// FPS: the frame rate in the top-left corner, "FPS: 60", in red (its label's
// corner at `corner`, a share of the screen: a scene with its own counters up
// there moves it below them). It counts
// the frames of each interval of a second (or a little more) and shows the
// last count; the first frame shows 1. Shown while `shown` is set: the
// settings switch sets it, and F3 turns it on and off.
//
// Owns: its counters and text style.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/ui/immediate_gui.h"

namespace kit::visual {

class FPS : public engine::Component {
public:
    bool shown = true;
    glm::vec2 corner{0.0f, 0.0f};
    static void describe(engine::TypeBuilder<FPS>& t) {
        t.field("shown", &FPS::shown).field("corner", &FPS::corner);
    }
    void awake() override;
    void update() override;
    void onGUI() override;

    float rate() const { return fps; }
    const engine::gui::Style& style() const { return guiStyleHeader; }

private:
    engine::gui::Style guiStyleHeader;
    float timeleft = 0.0f;
    float fps = 0.0f;
    int frames = 0;
};

} // namespace kit::visual
