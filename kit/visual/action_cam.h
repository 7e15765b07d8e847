#pragma once
// ActionCam: moves its object steadily along its own forward axis (a camera's
// fly-over as a level opens), `speed` units a second.
#include "engine/core/component.h"
#include "engine/core/component_type.h"

namespace kit::visual {

class ActionCam : public engine::Component {
public:
    float speed = 5.0f;
    static void describe(engine::TypeBuilder<ActionCam>& t) { t.field("speed", &ActionCam::speed); }
    void update() override;
};

} // namespace kit::visual
