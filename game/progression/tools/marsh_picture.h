#pragma once
// The level screen's picture of one map: a small marsh (a lake in a shallow
// basin, reeds along the shore, trees behind it, a pair of ducks) under the
// map's own sky, light and fog, seen from the near shore.
//
// Callers must not: call it before Renderer::init().
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace store_pictures {

struct MarshLook {
    // Sky.
    glm::vec4 horizon, zenith, below;
    glm::vec4 sunColour;
    float sunSize = 2.0f, sunGlow = 0.6f, skyExponent = 0.5f;
    // Sun light and ambient.
    glm::vec3 lightDirection;
    glm::vec3 lightColour;
    float lightIntensity = 1.0f;
    glm::vec4 ambientSky, ambientGround;
    // Fog and water.
    glm::vec4 fogColour;
    float fogDensity = 0.01f;
    glm::vec4 deepWater;
    // Land: how much of the tree line is pines (the rest broadleaf), the grass
    // tint, and the placement seed.
    float pineShare = 0.5f;
    glm::vec4 grass;
    std::uint32_t seed = 1;
    // Where the viewer stands and looks (the lake's centre is the origin).
    glm::vec3 eye, target;
    bool flyingDuck = false;
};

// Empty image (logged) when a model or material cannot be made.
engine::render::Image renderMarshPicture(engine::render::Renderer& renderer, const std::string& contentDir,
                                         const MarshLook& look, int width, int height);

} // namespace store_pictures
