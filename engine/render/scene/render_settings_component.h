#pragma once
// RenderSettings: a scene's ambient light, fog, sky and water colours.
//
// The render system uses the first enabled RenderSettings in the order they
// were enabled (normally the one in the active scene); with none, the
// renderer's defaults apply (grey ambient, no fog, the background colour for
// a sky). Each frame its values are written into the shared "sky" material
// (painted by cameras that clear to the sky) and into the shared "water"
// material, so a change shows in the next frame.
//
// Owns: its fields. Fog modes are the scene file's numbers: 0 off, 1 linear
// (from fogStart to fogEnd), 2 exponential, 3 exponential squared (by
// fogDensity, clear up to fogStart). A mode outside 0..3 is logged once and
// taken as off. With fogSky (and a fog mode) the cameras that clear to the
// sky show the fog colour in its place.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/render_settings.h"

namespace engine {

namespace render {
class Material;
}

class RenderSettings : public Component {
public:
    // ---- ambient ----
    glm::vec4 ambientSky{0.45f, 0.5f, 0.6f, 1.0f};
    glm::vec4 ambientGround{0.25f, 0.23f, 0.2f, 1.0f};
    // ---- fog ----
    int fogMode = 0;
    glm::vec4 fogColor{0.5f, 0.55f, 0.6f, 1.0f};
    float fogDensity = 0.01f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    bool fogSky = false; // the sky is fogged too (drawn in the fog colour), as from under water
    // ---- sky (the sun's direction is the Light's) ----
    glm::vec4 skyHorizon{0.85f, 0.75f, 0.65f, 1.0f};
    glm::vec4 skyZenith{0.25f, 0.4f, 0.7f, 1.0f};
    glm::vec4 skyGround{0.3f, 0.3f, 0.3f, 1.0f};
    float skyExponent = 0.5f; // how fast the horizon gives way to the zenith
    glm::vec4 sunColor{1.0f, 0.85f, 0.6f, 1.0f};
    float sunSize = 2.0f;     // degrees
    float sunGlow = 0.5f;     // halo strength
    // ---- water ----
    glm::vec4 waterColor{0.05f, 0.12f, 0.14f, 1.0f};   // deep water
    glm::vec4 waterHorizon{0.8f, 0.7f, 0.6f, 1.0f};    // reflected near the horizon
    glm::vec4 waterZenith{0.3f, 0.4f, 0.6f, 1.0f};     // reflected overhead
    float waterWaveScale = 0.25f;
    float waterWaveStrength = 0.25f;
    float waterSpecular = 2.0f;

    static void describe(TypeBuilder<RenderSettings>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    render::FogMode renderFogMode() const;
    // Ambient and fog into `out` (the light is the Light component's).
    void applyTo(render::RenderSettings& out) const;
    void applySky(render::Material& sky) const;
    void applyWater(render::Material& water) const;
};

} // namespace engine
