#pragma once
// EstablishingShot: a camera of its own that shows the scene for a few
// seconds as it appears (with an ActionCam beside it, a fly-over as a level
// opens), drawn over the player's camera, then gives the screen back: after
// `seconds` of unscaled time, or at once at the player's first input (a key,
// a mouse button or wheel, a push of the mouse, a touch, a pad's button or
// stick). The player's own camera and aim are never touched: its camera goes
// on drawing beneath and its look takes every input, the first one included.
//
//   {"name": "Fly-over", "components": [{"type": "Camera", "fields": {"depth": 1}},
//       {"type": "ActionCam", "fields": {"speed": 6}},
//       {"type": "EstablishingShot", "fields": {"seconds": 4}}]}
//
// While it shows, the water's mirrors reflect for this camera (their `cam`),
// and get back the one they had when it hands over. Handing over removes its
// object.
// Owns: its object and the mirrors' previous viewers.
// Callers must not: tag its object "MainCamera" (the player's camera is the
// main one throughout), or give its camera a depth at or below the player's.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class MirrorReflection;
} // namespace engine

namespace kit::visual {

class EstablishingShot : public engine::Component {
public:
    float seconds = 4.0f;
    // A push of the mouse shorter than this (drawable pixels in one frame)
    // is a hand resting on it, not the player taking aim.
    static constexpr float kMousePush = 2.0f;

    static void describe(engine::TypeBuilder<EstablishingShot>& t) {
        t.field("seconds", &EstablishingShot::seconds);
    }
    void onEnable() override;
    void update() override;
    void onDisable() override;

    // Gives the screen back now (the mirrors their viewer, its object removed).
    void handOver();
    bool showing() const { return showing_; }

private:
    void restoreMirrors();
    bool inputArrived() const;
    double startedAt_ = 0.0;
    bool showing_ = false;
    std::vector<std::pair<engine::Ref<engine::MirrorReflection>, engine::Ref<engine::Camera>>> mirrors_;
};

} // namespace kit::visual
