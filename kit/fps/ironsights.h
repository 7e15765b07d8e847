#pragma once
// Ironsights: raises the sights while "Zoom" is held: the camera's field of
// view eases from its own to `zoomFov`, and the player reads as zoomed (its
// crosshair hides). At time scale 0 the view holds.
//
// The gun in hand comes up with the view: its local position moves from its
// own (the hip, taken the first time it is in hand) towards `aimPosition`,
// by the share of the zoom done, so at full zoom its sights sit below the
// middle of the screen. Without that the narrower view magnifies the gun at
// the hip off the bottom-right corner of the screen. A gun put away goes back
// to its hip.
#include <map>

#include <glm/vec3.hpp>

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
    glm::vec3 aimPosition{0.0f, -0.085f, -0.45f}; // the gun's local position at full zoom
    engine::Ref<engine::Camera> camera; // on this object when unset
    engine::Ref<InputControl> input;    // found above this object when unset

    float normalFov = 60.0f;    // the camera's own, taken at start
    bool zoomed = false;
    float zoomShare() const;    // 0 at the camera's own view .. 1 at zoomFov

    static void describe(engine::TypeBuilder<Ironsights>& t);
    void start() override;
    void update() override;

private:
    void raiseGun();
    FPSPlayer* player_ = nullptr;
    engine::Ref<engine::GameObject> raised_;        // the gun last moved
    std::map<engine::GameObject*, glm::vec3> hips_; // each gun's own local position

};

} // namespace kit::fps
