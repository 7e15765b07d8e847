#pragma once
// Where an on-screen panel of the small visual components starts: `corner`
// is a share of the screen's width and height (0,0 the top-left), so a scene
// can keep a panel clear of its own HUD at every window size.
#include <glm/vec2.hpp>

#include "engine/app/screen.h"
#include "engine/core/world.h"

namespace kit::visual {

inline glm::vec2 screenPixels(const engine::World& world, glm::vec2 share) {
    const engine::Screen* screen = world.service<engine::Screen>();
    if (!screen) return {0.0f, 0.0f};
    return {share.x * static_cast<float>(screen->width()), share.y * static_cast<float>(screen->height())};
}

} // namespace kit::visual
