/*
 * Draws a view at kSupersample times the wanted size into an offscreen target, reads it back and
 * averages it down to the final picture.
 */
#include "picture_frame.h"

#include <memory>

#include "engine/render/capture.h"
#include "engine/render/render_texture.h"

namespace store_pictures {

using namespace engine::render;

// The camera is taken by value, so setting its target and aspect leaves the caller's copy alone.
Image renderPicture(Renderer& renderer, Camera camera, const std::vector<DrawItem>& items,
                    const RenderSettings& settings, int width, int height) {
    const int w = width * kSupersample, h = height * kSupersample;
    std::shared_ptr<RenderTexture> target = RenderTexture::create(w, h, "store picture", 24);
    if (!target) return {};
    camera.target = target;
    camera.aspectOverride = static_cast<float>(w) / static_cast<float>(h);
    // Copied only once target and aspect are set; later changes to camera would not reach the
    // frame.
    const Camera cameras[] = {camera};
    RenderFrame frame;
    frame.cameras = cameras;
    frame.items = items;
    frame.settings = &settings;
    frame.time = 2.0f; // a fixed moment of the water's ripples and the reeds' sway
    // The screen is not drawn to; its size only matters for screen cameras.
    renderer.render(frame, glm::ivec2(w, h));
    return shrink(readRenderTexture(*target), kSupersample);
}

// Sizes divide as integers, so leftover columns and rows are dropped: a width of 5 with factor 2
// gives 2.
Image shrink(const Image& big, int factor) {
    Image out;
    out.width = big.width / factor;
    out.height = big.height / factor;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    const float n = static_cast<float>(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            glm::vec3 colour(0.0f);
            float alpha = 0.0f;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const glm::vec4 p = toFloats(big.pixel(x * factor + dx, y * factor + dy));
                    // One opaque red pixel among three clear ones gives full red at alpha 0.25,
                    // not a darkened red.
                    colour += glm::vec3(p) * p.a;
                    alpha += p.a;
                }
            // A fully clear block has no weight to divide by and becomes transparent black.
            const glm::vec3 c = alpha > 0.0f ? colour / alpha : glm::vec3(0.0f);
            out.setPixel(x, y, toBytes(glm::vec4(c, alpha / n)));
        }
    return out;
}

} // namespace store_pictures
