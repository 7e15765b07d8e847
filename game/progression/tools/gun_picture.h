#pragma once
// The store's picture of one gun: its composite model seen from the left,
// a little from the front and above, lit from over the viewer's shoulder,
// framed to fill the picture, on a transparent background (the store's card
// shows through).
//
// Callers must not: call it before Renderer::init().
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace store_pictures {

// Empty image (logged) when the model file cannot be read or drawn.
engine::render::Image renderGunPicture(engine::render::Renderer& renderer, const std::string& modelPath,
                                       int width, int height);

} // namespace store_pictures
