#pragma once
// DisplaySwitches: the settings panel's two display switches honoured as the
// hunt loads. When created it shows the frame rate (`frameRate`, an FPS) if
// "SHOW_FPS" reads 1 and the water and reflection panel (`waterPanel`, a
// FrameCount) if "SHOW_WATER_PANEL" reads 1; otherwise they stay as the scene
// has them. F3 and F4 still turn them on and off in play, for this hunt only.
//
//   {"type": "DisplaySwitches", "fields": {"frameRate": "Frame Rate", "waterPanel": "Water Panel"}}
//
// Owns: nothing; it reads the preference store once and writes nothing.
#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"

namespace kit::visual {
class FPS;
class FrameCount;
} // namespace kit::visual

namespace game {

class DisplaySwitches : public engine::Component {
public:
    engine::Ref<kit::visual::FPS> frameRate;
    engine::Ref<kit::visual::FrameCount> waterPanel;

    static void describe(engine::TypeBuilder<DisplaySwitches>& t);
    void awake() override;
};

} // namespace game
