#pragma once
// Light: the scene's directional light (the sun). It shines along its
// object's forward (local -Z); turn the object to move the sun.
//
// Owns: its fields. The render system uses the first enabled Light in the
// order they were enabled; with none, the scene has no sunlight (ambient only).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/render_settings.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.8f; // 0 no darkening, 1 fully dark
    float shadowBias = 0.05f;    // world units, against self-shadowing stripes

    static void describe(TypeBuilder<Light>& t);
    void onEnable() override;
    void onDisable() override;

    // The renderer's light from the fields and the object's forward.
    render::DirectionalLight toRenderLight() const;
};

} // namespace engine
