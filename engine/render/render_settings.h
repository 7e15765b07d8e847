#pragma once
// Scene-wide lighting and atmosphere for one frame: the directional light,
// ambient colours, fog and the sky material.
//
// Owns: values only (the sky material is shared). Colours are used as given
// (no gamma conversion): what is picked is what shows on screen.
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

class Material;

struct DirectionalLight {
    bool enabled = true;
    glm::vec3 direction{-0.4f, -0.8f, -0.45f}; // the way the light travels (from the light into the scene)
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.8f; // 0 no darkening, 1 fully dark shadows
    float shadowBias = 0.05f;    // world units towards the light, against self-shadowing stripes
};

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

struct Fog {
    FogMode mode = FogMode::Off;
    glm::vec4 color{0.5f, 0.55f, 0.6f, 1.0f};
    float density = 0.01f; // for the exponential modes
    float start = 0.0f;    // linear: fog begins; exponential: distance left clear
    float end = 300.0f;    // linear: fully fogged
    // The sky lies inside the fog too, as it does for an eye under water:
    // cameras that clear to the sky clear to the fog colour and draw no sky.
    // Off, the sky is beyond the fog (a haze over the land, a clear sky).
    bool sky = false;
};

struct RenderSettings {
    DirectionalLight light;
    glm::vec4 ambientSky{0.45f, 0.5f, 0.6f, 1.0f};    // ambient from above
    glm::vec4 ambientGround{0.25f, 0.23f, 0.2f, 1.0f}; // ambient from below
    Fog fog;
    std::shared_ptr<Material> skyMaterial; // drawn by cameras clearing to the sky
};

} // namespace engine::render
