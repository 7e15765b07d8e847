/*
 * Paints the badge as a function of position and turns it into pixels. sample() gives the colour
 * at a point of the unit square, laying shapes from back to front so that a later one overwrites
 * an earlier one. drawAppIcon averages 16 such points for each pixel, and since no shape knows the
 * pixel size, the same picture comes out at each resolution.
 */
#include "game/icon/app_icon.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

struct Rgb {
    float r, g, b;
};

// t is not clamped, so callers keep it from 0 (all a) to 1 (all b).
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

bool inEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// The colour at (x, y) in the unit square (y down), and whether the badge covers it.
bool sample(float x, float y, Rgb& out) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    // Squared distances save a root. out is left unwritten outside the badge, so callers must
    // check the result first.
    if (dx * dx + dy * dy > 0.49f * 0.49f) return false;
    const float water = 0.64f;
    const Rgb skyTop{0.20f, 0.16f, 0.38f}, skyLow{0.98f, 0.56f, 0.26f};
    const Rgb waterNear{0.08f, 0.20f, 0.32f}, waterFar{0.36f, 0.32f, 0.46f};
    // Each gradient runs over its own band: y = 0.32 is halfway down the sky (0.32 / 0.64), y =
    // 0.82 halfway down the water (0.18 / 0.36).
    out = y < water ? mix(skyTop, skyLow, y / water) : mix(waterFar, waterNear, (y - water) / (1.0f - water));
    // The low sun, half set behind the water.
    if (y < water && inEllipse(x, y, 0.66f, water, 0.15f, 0.15f)) out = {1.0f, 0.82f, 0.45f};
    // Reeds on the left bank: thin stems with dark heads.
    const float stems[] = {0.16f, 0.22f, 0.27f};
    const float tops[] = {0.34f, 0.26f, 0.40f};
    for (int i = 0; i < 3; ++i) {
        // The lean grows with height above the water, and i - 1 sends the left reed left, keeps
        // the middle one upright and sends the right one right. The head below uses the same
        // formula at the stem's top, so change both together.
        const float sway = (water - y) * 0.08f * static_cast<float>(i - 1);
        if (y > tops[i] && y < water + 0.02f && std::fabs(x - stems[i] - sway) < 0.012f) out = {0.10f, 0.12f, 0.08f};
        if (inEllipse(x, y, stems[i] + (water - tops[i]) * 0.08f * static_cast<float>(i - 1), tops[i] + 0.04f, 0.022f,
                      0.06f))
            out = {0.22f, 0.13f, 0.07f};
    }
    // The duck swimming: body, head, beak, in silhouette with a green head.
    const bool body = inEllipse(x, y, 0.56f, 0.66f, 0.20f, 0.085f) && y < 0.70f;
    // A wedge: no height at x = 0.34, 0.048 at x = 0.37, then cut off at 0.08. The beak is made
    // the same way, tapering to a point at x = 0.84.
    const bool tail = y < 0.66f && y > 0.58f && x > 0.34f && x < 0.40f && (0.66f - y) < (x - 0.34f) * 1.6f;
    const bool head = inEllipse(x, y, 0.70f, 0.50f, 0.075f, 0.07f);
    const bool neck = x > 0.64f && x < 0.73f && y > 0.52f && y < 0.62f;
    const bool beak = y > 0.50f && y < 0.545f && x > 0.75f && x < 0.84f && (y - 0.50f) < (0.84f - x) * 0.7f;
    if (body || tail) out = {0.30f, 0.24f, 0.18f};
    if (head || neck) out = {0.10f, 0.36f, 0.18f};
    if (beak) out = {0.95f, 0.72f, 0.15f};
    if (inEllipse(x, y, 0.72f, 0.49f, 0.012f, 0.012f)) out = {0.02f, 0.02f, 0.02f};
    // A thin ring keeps the badge readable on light and dark panels alike.
    const float d = std::sqrt(dx * dx + dy * dy);
    // Drawn last so that it covers whatever reaches the rim; it spans radius 0.46 to 0.49, about 2
    // pixels in a 64-pixel icon.
    if (d > 0.46f) out = {0.93f, 0.88f, 0.76f};
    return true;
}

} // namespace

std::vector<std::uint8_t> drawAppIcon(int size) {
    size = std::max(size, 1);
    // Zero-filled, so a pixel with no covered sample stays fully transparent. The cast comes first
    // to keep the product out of int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    constexpr int kSub = 4; // 4x4 samples a pixel
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgb c{};
                    // Samples sit at the centres of a 4x4 grid inside the pixel, at offsets 0.125,
                    // 0.375, 0.625 and 0.875.
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / size;
                    if (!sample(x, y, c)) continue;
                    r += c.r, g += c.g, b += c.b;
                    ++covered;
                }
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            if (covered == 0) continue;
            // Dividing by the covered samples rather than all 16 keeps rim pixels at full colour,
            // as straight alpha needs; coverage goes into alpha alone. 8 covered samples give
            // alpha 8 * 255 / 16 = 127.
            const auto channel = [covered](float v) {
                return static_cast<std::uint8_t>(std::clamp(v / static_cast<float>(covered), 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            p[0] = channel(r), p[1] = channel(g), p[2] = channel(b);
            p[3] = static_cast<std::uint8_t>(covered * 255 / (kSub * kSub));
        }
    }
    return pixels;
}

} // namespace game
