/*
 * Turns an image's settings and its rect into textured quads, appended to the caller's list.
 * imageQuads first settles the rect, fitted to the picture's proportions where that applies, then
 * branches on the image type. Bordered pictures, whether sliced or filled, go through sliced(),
 * which cuts the rect and the texture into a three by three grid.
 */
#include "engine/ui/image_geometry.h"

#include <algorithm>

namespace engine {

namespace {

UiRect fitAspect(const UiRect& rect, glm::vec2 pictureSize) {
    const glm::vec2 size = rect.size();
    if (pictureSize.x <= 0 || pictureSize.y <= 0 || size.x <= 0 || size.y <= 0) return rect;
    const float pictureAspect = pictureSize.x / pictureSize.y;
    glm::vec2 fitted = size;
    // A square picture in a 200x100 rect: 2 > 1, so the width becomes 100 and the picture spans x
    // 50 to 150.
    if (size.x / size.y > pictureAspect) fitted.x = size.y * pictureAspect;
    else fitted.y = size.x / pictureAspect;
    const glm::vec2 c = rect.center();
    return UiRect{c - fitted * 0.5f, c + fitted * 0.5f};
}

void sliced(const UiRect& rect, const SpriteShape& s, float unitScale, std::vector<UiQuad>& out) {
    // Border widths on screen. When the rect is smaller than its borders along
    // either axis, all four shrink by the same factor: a corner shrunk along
    // one axis only would be squashed into a lens.
    glm::vec2 lo(s.border.x, s.border.y), hi(s.border.z, s.border.w);
    // Only the screen widths are scaled; the texture cuts below stay in picture pixels.
    lo *= unitScale;
    hi *= unitScale;
    const glm::vec2 size = rect.size();
    float k = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = lo[axis] + hi[axis];
        // Borders of 20 + 20 in a rect 30 high give k = 0.75: each becomes 15 and the middle row
        // has no height.
        if (sum > size[axis] && sum > 0) k = std::min(k, size[axis] / sum);
    }
    lo *= k;
    hi *= k;
    const float xs[4] = {rect.min.x, rect.min.x + lo.x, rect.max.x - hi.x, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + lo.y, rect.max.y - hi.y, rect.max.y};
    // The cuts use the full border even when k shrank the corners, so each corner still shows all
    // its art. A border of 16 in a picture 64 wide cuts at 0.25 and 0.75.
    const float us[4] = {0.0f, s.border.x / s.size.x, 1.0f - s.border.z / s.size.x, 1.0f};
    const float vs[4] = {0.0f, s.border.y / s.size.y, 1.0f - s.border.w / s.size.y, 1.0f};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            UiQuad q{UiRect{{xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}};
            // A zero border or a fully shrunk middle leaves cells without area, so fewer than nine
            // quads may come out.
            if (!q.rect.empty()) out.push_back(q);
        }
}

} // namespace

void imageQuads(const Image& image, const UiRect& inRect, const SpriteShape* sprite, float unitScale,
                std::vector<UiQuad>& out) {
    if (inRect.empty()) return;
    const bool hasPicture = sprite && sprite->size.x > 0 && sprite->size.y > 0;
    UiRect rect = (image.preserveAspect && hasPicture && image.type != ImageType::Sliced &&
                   image.type != ImageType::Tiled)
                      ? fitAspect(inRect, sprite->size)
                      : inRect;
    switch (image.type) {
    case ImageType::Sliced: {
        const glm::vec4 b = hasPicture ? sprite->border : glm::vec4(0.0f);
        // The sum can be positive only when there is a picture, so sprite is not null here.
        if (b.x + b.y + b.z + b.w > 0) return sliced(rect, *sprite, unitScale, out);
        out.push_back(UiQuad{rect});
        return;
    }
    case ImageType::Tiled: {
        UiQuad q{rect};
        // Counts the repeats: a rect 300 wide with a 64-pixel picture at scale 1.5 gives 300 / 96
        // = 3.125. This relies on a texture that wraps.
        if (hasPicture && unitScale > 0) q.uv1 = rect.size() / (sprite->size * unitScale);
        out.push_back(q);
        return;
    }
    case ImageType::Filled: {
        // Clamped again because fillAmount is a public field that can be set without
        // setFillAmount.
        const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        UiQuad q{rect};
        const glm::vec2 size = rect.size();
        if (hasPicture && sprite->border != glm::vec4(0.0f)) {
            // A picture with a nine-slice border (a rounded bar) is drawn
            // sliced in the filled part: its ends keep their shape instead of
            // the whole picture being squeezed into a wedge.
            UiRect part = rect;
            if (image.fillMethod == FillMethod::Horizontal) {
                if (image.fillOrigin == 1) part.min.x = rect.max.x - size.x * f;
                else part.max.x = rect.min.x + size.x * f;
            } else {
                if (image.fillOrigin == 1) part.max.y = rect.min.y + size.y * f;
                else part.min.y = rect.max.y - size.y * f;
            }
            // At a low fill the part may be narrower than its borders; sliced() then shrinks the
            // corners to fit.
            return sliced(part, *sprite, unitScale, out);
        }
        if (image.fillMethod == FillMethod::Horizontal) {
            if (image.fillOrigin == 1) {
                q.rect.min.x = rect.max.x - size.x * f;
                // Rect and texture are cut by the same share, so the picture is revealed, not
                // squeezed: at f = 0.25 a rect 200 wide draws its last 50 pixels with u from 0.75
                // to 1.
                q.uv0.x = 1.0f - f;
            } else {
                q.rect.max.x = rect.min.x + size.x * f;
                q.uv1.x = f;
            }
        } else {
            if (image.fillOrigin == 1) {
                q.rect.max.y = rect.min.y + size.y * f;
                q.uv1.y = f;
            } else {
                // Screen y grows downwards, so filling from the bottom moves the top edge and
                // keeps max.y.
                q.rect.min.y = rect.max.y - size.y * f;
                q.uv0.y = 1.0f - f;
            }
        }
        out.push_back(q);
        return;
    }
    case ImageType::Simple: out.push_back(UiQuad{rect}); return;
    }
}

} // namespace engine
