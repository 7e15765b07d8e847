#pragma once
// Underwater: switches the scene's fog while its object (the player's camera)
// is below the water: a dense blue-green fog that takes the sky in too (seen
// from under water the sky is the fog's colour, not the clear sky above), the
// scene's own fog again once the object is back at or above UnderwaterLevel.
//
//   {"type": "Underwater", "fields": {"UnderwaterLevel": 0}}
//
// A camera view on its object (kit/fps/camera_view.h, the player's camera
// control) is told each frame whether the eye is under water (`viewUnderwater`).
//
// Owns: the scene fog it recorded before its first frame (from the first
// enabled RenderSettings), which it writes back above the water.
// Callers must not: change that RenderSettings' fog while this is on (the
// recorded one wins above the water).
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "kit/fps/camera_view.h"

namespace engine {
class RenderSettings;
}

namespace kit::visual {

class Underwater : public engine::Component {
public:
    enum FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 }; // RenderSettings' numbers

    float UnderwaterLevel = 0.0f;
    glm::vec4 FogColor{0.0f, 0.4f, 0.7f, 1.0f};
    float FogDensity = 0.04f;
    int FogMode = Exponential;

    static void describe(engine::TypeBuilder<Underwater>& t);
    void start() override;
    void update() override;

    bool below() const { return below_; }

private:
    engine::RenderSettings* settings();
    bool defaultFog = false;
    glm::vec4 defaultFogColor{0.0f};
    float defaultFogDensity = 0.0f;
    int defaultFogMod = Exponential;
    float defaultFogStart = 0.0f;
    bool defaultFogSky = false;
    bool below_ = false;
    engine::Ref<engine::RenderSettings> searched_; // found in a world that draws nothing
    kit::fps::CameraViewLink view_;
};

} // namespace kit::visual
