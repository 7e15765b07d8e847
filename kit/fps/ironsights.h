#pragma once
// Ironsights: raises the sights while "Zoom" is held: the camera's field of
// view eases from its own to `zoomFov`, and the player reads as zoomed (its
// crosshair hides). At time scale 0 the view holds.
#include "engine/core/component_type.h"

namespace engine {
class Camera;
}

namespace kit::fps {

class InputControl;
class FPSPlayer;

class Ironsights : public engine::Component {
public:
    float zoomFov = 35.0f;      // degrees, vertical
    float zoomSpeed = 10.0f;    // share of the way per second
    engine::Ref<engine::Camera> camera; // on this object when unset
    engine::Ref<InputControl> input;    // found above this object when unset

    float normalFov = 60.0f;    // the camera's own, taken at start
    bool zoomed = false;

    static void describe(engine::TypeBuilder<Ironsights>& t);
    void start() override;
    void update() override;

private:
    FPSPlayer* player_ = nullptr;
};

} // namespace kit::fps
