#pragma once
// The parts every store picture shares: drawing one view into an offscreen
// target twice the picture's size and shrinking it 2x2 into the picture, so
// edges come out smooth without relying on the driver's anti-aliasing.
//
// Owns: nothing; the target is made per picture. Callers must not: call these
// without the window's GL context current.
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"

namespace store_pictures {

constexpr int kSupersample = 2;

// Renders `items` through `camera` (its target and aspect are set here) into a
// picture of width x height. Pixels nothing covers keep the camera's clear
// colour, alpha included. Empty image (logged) when the target cannot be made.
engine::render::Image renderPicture(engine::render::Renderer& renderer, engine::render::Camera camera,
                                    const std::vector<engine::render::DrawItem>& items,
                                    const engine::render::RenderSettings& settings, int width, int height);

// Averages each block of factor x factor pixels, weighting colour by alpha so
// a transparent background does not darken the edges.
engine::render::Image shrink(const engine::render::Image& big, int factor);

} // namespace store_pictures
