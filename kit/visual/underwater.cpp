#include "kit/visual/underwater.h"

#include "engine/core/world.h"
#include "engine/render/scene/render_settings_component.h"
#include "engine/render/scene/render_system.h"

namespace kit::visual {

void Underwater::describe(engine::TypeBuilder<Underwater>& t) {
    t.field("UnderwaterLevel", &Underwater::UnderwaterLevel)
        .field("FogColor", &Underwater::FogColor)
        .field("FogDensity", &Underwater::FogDensity)
        .field("FogMode", &Underwater::FogMode);
}

engine::RenderSettings* Underwater::settings() {
    // The render system's answer is the one the frame is drawn with (and is
    // kept as settings are enabled, without a search). A world that draws
    // nothing has no frame to agree with: it is searched, and what was found
    // is kept while it stays on (a search of every object each frame was a
    // tenth of a busy headless hunt's frame).
    if (const engine::RenderSystem* rs = world().service<engine::RenderSystem>()) return rs->activeSettings();
    if (engine::RenderSettings* kept = searched_.get(); kept && kept->isActiveAndEnabled()) return kept;
    searched_ = nullptr;
    for (engine::RenderSettings* s : world().findObjectsOfType<engine::RenderSettings>())
        if (s->isActiveAndEnabled()) {
            searched_ = engine::Ref<engine::RenderSettings>(s);
            return s;
        }
    return nullptr;
}

void Underwater::start() {
    view_.find(gameObject());
    if (const engine::RenderSettings* s = settings()) {
        // The scene's fog switch is "a mode other than off".
        defaultFog = s->fogMode != 0;
        defaultFogColor = s->fogColor;
        defaultFogDensity = s->fogDensity;
        defaultFogMod = s->fogMode;
        defaultFogStart = s->fogStart;
        defaultFogSky = s->fogSky;
    }
}

void Underwater::update() {
    engine::RenderSettings* s = settings();
    below_ = transform().position().y < UnderwaterLevel; // exactly at the level is above
    if (kit::fps::CameraView* v = view_.get()) v->viewUnderwater = below_;
    if (!s) return;
    if (below_) {
        s->fogMode = FogMode;
        s->fogColor = FogColor;
        s->fogDensity = FogDensity;
        s->fogStart = 0.0f; // fog from the eye on: nothing near is clear under water
        s->fogSky = true;   // nor is the sky: it lies beyond the water, the farthest thing of all
    } else {
        s->fogMode = defaultFog ? defaultFogMod : 0;
        s->fogColor = defaultFogColor;
        s->fogDensity = defaultFogDensity;
        // The scene's own start comes back too: this renderer's exponential
        // fog reads it as well (clear up to it), and linear fog keeps its ramp.
        s->fogStart = defaultFogStart;
        s->fogSky = defaultFogSky;
    }
}

} // namespace kit::visual
