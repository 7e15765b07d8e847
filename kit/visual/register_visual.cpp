/*
 * Ties each component class to the string scene files name it by, so changing a string here leaves
 * scenes that use the old one without their component, and a new class needs its own line in this
 * list.
 */
#include "kit/visual/register_visual.h"

#include "engine/core/component_type.h"
#include "kit/visual/action_cam.h"
#include "kit/visual/effect_sequencer.h"
#include "kit/visual/establishing_shot.h"
#include "kit/visual/fps_counter.h"
#include "kit/visual/frame_count.h"
#include "kit/visual/rotate.h"
#include "kit/visual/underwater.h"

namespace kit::visual {

void registerVisualComponents(engine::ComponentRegistry& registry) {
    registry.add<Underwater>("Underwater");
    registry.add<Rotate>("Rotate");
    registry.add<ActionCam>("ActionCam");
    registry.add<FPS>("FPS");
    registry.add<FrameCount>("FrameCount");
    registry.add<EffectSequencer>("EffectSequencer");
    registry.add<EstablishingShot>("EstablishingShot");
}

} // namespace kit::visual
