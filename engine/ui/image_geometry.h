#pragma once
// The quads an Image draws in its rect: one for simple and filled pictures
// (none when the fill is 0), nine for a sliced one, one with repeating
// texture coordinates for a tiled one. Pure geometry, so it is tested and
// used the same with or without a GL context.
//
// Texture coordinates: (0, 0) is the picture's top-left corner.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct UiQuad {
    UiRect rect;
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
};

// What the geometry needs to know of a picture: its size in pixels and its
// nine-slice border (left, top, right, bottom, in picture pixels = layout units).
struct SpriteShape {
    glm::vec2 size{0.0f};
    glm::vec4 border{0.0f};
    bool operator==(const SpriteShape&) const = default;
};

// Appends the image's quads to `out`. `sprite` is null for a plain colour.
void imageQuads(const Image& image, const UiRect& rect, const SpriteShape* sprite, float unitScale,
                std::vector<UiQuad>& out);

} // namespace engine
