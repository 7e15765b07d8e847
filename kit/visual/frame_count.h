#pragma once
// FrameCount: the water and reflection panel. Down the top-left corner: the
// frames of the last second, the move and turn hints, sliders for the main
// light's colour, the shore line's intensity and the water's transparency, and
// the "Mirror reflection" switch (with the reflection's intensity while it is
// on). Every frame it gives the light its colour and the water material its
// two intensities; after drawing it hands `alpha` to the mirror reflection.
// Shown while `shown` is set; F4 turns it on and off. Hidden, it edits
// nothing but the light it keeps at its colour. `directLight` unset: the
// light the render system lights the scene with at start.
//
//   {"type": "FrameCount", "fields": {"directLight": "Map 1 Sun", "shown": false}}
//
// Owns: the values it edits. The water material is the mirror's own.
// Callers must not: place it in a scene without a MirrorReflection (it then
// edits the light only).
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/ui/immediate_gui.h"

namespace engine {
class Light;
class MirrorReflection;
} // namespace engine

namespace kit::visual {

class FrameCount : public engine::Component {
public:
    engine::Ref<engine::Light> directLight;
    engine::Ref<engine::MirrorReflection> mirrorReflection;
    bool shown = true;
    glm::vec2 corner{0.0f, 0.0f}; // the panel's top-left, a share of the screen

    static void describe(engine::TypeBuilder<FrameCount>& t);
    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;
    void GetFrameCount();

    float frameRate() const { return frameCount; }
    float transparency() const { return alpha; }
    void setTransparency(float a) { alpha = a; }

private:
    void findMirror();
    float frameCount = 0.0f;
    std::uint64_t lastFrameCount = 0, currenFrameCount = 0;
    float intevalTime = 1.0f;
    glm::vec4 lightColor{1.0f};
    engine::gui::Style style;
    float reflectionIntensity = 0.3f;
    float shoreLineIntensity = 4.8f;
    float alpha = 0.7f;
};

} // namespace kit::visual
