/*
 * Carries a scene's look from its data to the renderer. Scene fields fill the component, waking
 * checks the fog mode, and enabling or disabling enters it in or takes it from the render system's
 * list. While drawing a frame, the render system calls the apply methods on the one it picks, and
 * they copy the fields out without changing the component.
 */
#include "engine/render/scene/render_settings_component.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/scene/render_system.h"

namespace engine {

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("ambientSky", &RenderSettings::ambientSky)
        .field("ambientGround", &RenderSettings::ambientGround)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogSky", &RenderSettings::fogSky)
        .field("skyHorizon", &RenderSettings::skyHorizon)
        .field("skyZenith", &RenderSettings::skyZenith)
        .field("skyGround", &RenderSettings::skyGround)
        .field("skyExponent", &RenderSettings::skyExponent)
        .field("sunColor", &RenderSettings::sunColor)
        .field("sunSize", &RenderSettings::sunSize)
        .field("sunGlow", &RenderSettings::sunGlow)
        .field("waterColor", &RenderSettings::waterColor)
        .field("waterHorizon", &RenderSettings::waterHorizon)
        .field("waterZenith", &RenderSettings::waterZenith)
        .field("waterWaveScale", &RenderSettings::waterWaveScale)
        .field("waterWaveStrength", &RenderSettings::waterWaveStrength)
        .field("waterSpecular", &RenderSettings::waterSpecular);
}

void RenderSettings::awake() {
    if (fogMode < 0 || fogMode > 3) {
        logLine("RenderSettings on '" + gameObject().name() + "': field fogMode " + std::to_string(fogMode) +
                " is not 0..3; fog is off");
        // The field itself is overwritten, so a scene's 4 or -1 reads back as 0 afterwards.
        fogMode = 0;
    }
}

void RenderSettings::onEnable() {
    // Without a render system nothing is enlisted here; RenderSystem::install() later picks up
    // components that are already enabled.
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void RenderSettings::onDisable() {
    // The list holds plain pointers, so this one must leave it; the others keep their order and
    // the next active one takes over.
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

render::FogMode RenderSettings::renderFogMode() const {
    switch (fogMode) {
    case 1: return render::FogMode::Linear;
    case 2: return render::FogMode::Exponential;
    case 3: return render::FogMode::ExponentialSquared;
    // Also catches a mode set after awake(): 7 gives Off, with no log line.
    default: return render::FogMode::Off;
    }
}

// The target is reused between frames, so every fog value is written, even those the current mode
// ignores.
void RenderSettings::applyTo(render::RenderSettings& out) const {
    out.ambientSky = ambientSky;
    out.ambientGround = ambientGround;
    out.fog.mode = renderFogMode();
    out.fog.color = fogColor;
    out.fog.density = fogDensity;
    out.fog.start = fogStart;
    out.fog.end = fogEnd;
    out.fog.sky = fogSky;
}

void RenderSettings::applySky(render::Material& sky) const {
    sky.setColor("_HorizonColor", skyHorizon);
    sky.setColor("_ZenithColor", skyZenith);
    sky.setColor("_GroundColor", skyGround);
    sky.setFloat("_Exponent", skyExponent);
    sky.setColor("_SunColor", sunColor);
    // Passed on in degrees, unconverted.
    sky.setFloat("_SunSize", sunSize);
    sky.setFloat("_SunGlow", sunGlow);
}

void RenderSettings::applyWater(render::Material& water) const {
    water.setColor("_Color", waterColor);
    water.setColor("_HorizonColor", waterHorizon);
    water.setColor("_ZenithColor", waterZenith);
    water.setFloat("_WaveScale", waterWaveScale);
    water.setFloat("_WaveStrength", waterWaveStrength);
    water.setFloat("_Specular", waterSpecular);
}

} // namespace engine
