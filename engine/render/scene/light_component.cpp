/*
 * Enlists the light with the render system while it is enabled, and builds a fresh renderer light
 * from its fields and its object's forward on request.
 */
#include "engine/render/scene/light_component.h"

#include "engine/core/world.h"
#include "engine/render/scene/render_system.h"

namespace engine {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowBias", &Light::shadowBias);
}

void Light::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void Light::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) rs->delist(*this);
}

render::DirectionalLight Light::toRenderLight() const {
    render::DirectionalLight l;
    l.enabled = true;
    l.direction = transform().forward();
    // Alpha is dropped here; strength travels separately in intensity.
    l.color = glm::vec3(color);
    l.intensity = intensity;
    l.shadows = shadows;
    l.shadowStrength = shadowStrength;
    l.shadowBias = shadowBias;
    return l;
}

} // namespace engine
