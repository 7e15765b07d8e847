#pragma once
// CameraView: what the player's camera controller and the rest of the kit
// share, in one place. The controller (a component on the player's camera
// that also inherits this) places the view and publishes how it stands; the
// kit's pieces read that, and write what they drive of the view.
//
//   published by the controller, every frame it runs:
//     thirdPersonActive  the view is behind the player (the body is seen)
//     rotating           the view orbits freely round the player (the camera
//                        key held): it no longer looks where the gun points
//     zoomDistance, currentDistance
//                        how far behind the player's anchor the view sits:
//                        the wanted distance and the (negative) pull-in
//                        in front of an obstacle
//     lerpSpeedAmt       the smoothing time of the view's follow, seconds
//     mainCameraTransform the camera drawn as the player's eyes
//     targetPos, camPos, tempLerpPos
//                        where the follow is heading, the view's anchor, the
//                        smoothed follow itself (world positions)
//   written by the kit:
//     dampOriginX, dampOriginY, bobAngles
//                        the head's bob: sideways and up offsets of the eye
//                        from the player's feet (metres) and its turn
//                        (degrees: pitch, yaw, roll), by the walker
//     movingTime         scaled time of the last forced move of the player,
//                        by the walker's movePlayer (the view jumps with it)
//     viewUnderwater     the eye is under water, by the water zone on the camera
//
// The kit finds it with CameraViewLink (below), on the player and under it.
// Callers must not keep the raw pointer across frames: the link knows when
// the controller is gone.
#include <memory>

#include <glm/vec3.hpp>

namespace engine {
class Component;
class GameObject;
class Transform;
} // namespace engine

namespace kit::fps {

struct CameraView {
    virtual ~CameraView() = default;

    bool thirdPersonActive = false;
    bool rotating = false;
    float zoomDistance = 0;
    float currentDistance = 0;
    float lerpSpeedAmt = 0;
    engine::Transform* mainCameraTransform = nullptr;
    glm::vec3 targetPos{1.0f};
    glm::vec3 camPos{0.0f};
    glm::vec3 tempLerpPos{1.0f};

    float dampOriginX = 0, dampOriginY = 0;
    glm::vec3 bobAngles{0.0f};
    float movingTime = 0;
    bool viewUnderwater = false;
};

// A player's camera view, found once and dropped when its component goes.
class CameraViewLink {
public:
    // The first CameraView on `object` or below it (active or not).
    void find(const engine::GameObject& object);
    // The first on the player above `component` (the FPSPlayer's object) or below it;
    // without a player, on the component's own object or below it.
    void findForPlayerOf(const engine::Component& component);
    CameraView* get() const { return alive_ && *alive_ ? view_ : nullptr; }

private:
    CameraView* view_ = nullptr;
    std::shared_ptr<bool> alive_;
};

} // namespace kit::fps
