/*
 * Draws the built-in pictures from signed distance functions, which are negative inside a shape
 * and positive outside. makeBuiltInSprite picks a builder by name; apart from the plain white
 * square, the builders lay shapes on a Painter, which turns distance into coverage and blends
 * premultiplied colour, and finish converts the result to 8-bit RGBA. Shapes combine by
 * arithmetic: min joins, max intersects, and subtracting a constant grows a shape and rounds its
 * corners. Distances need to be roughly in pixels near an edge, since the anti-aliasing reads them
 * so. Fills and erases act on what is already painted, so their order matters.
 */
#include "engine/ui/procedural_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include <glm/glm.hpp>

namespace engine {

namespace {

using glm::vec2;
using glm::vec4;
using Sdf = std::function<float(vec2)>;

// ---- signed distances, in pixels, y down ------------------------------------------

float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounded corners. q is measured from an inner box shrunk by r: with half 48
// and r 28, a point 48 right of the centre has q = (28, -20), giving 28 + 0 - 28 = 0, exactly on
// the edge. The min term supplies the negative distance deep inside.
float roundedBox(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Projects p onto the segment and clamps to its ends, which makes the caps round. a and b must
// differ, as the squared length is the divisor.
float capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// r is the middle of the band: r 20 with thickness 9 covers radii 15.5 to 24.5.
float ring(vec2 p, vec2 c, float r, float thickness) { return std::abs(glm::length(p - c) - r) - thickness * 0.5f; }

// d holds the smallest squared distance to an edge, and s flips at each edge that a horizontal ray
// from p crosses, so an odd number of crossings means inside. Either winding order works.
// Neighbouring points must differ, because each edge's squared length is a divisor.
float polygon(vec2 p, std::initializer_list<vec2> pts) {
    const vec2* v = pts.begin();
    const int n = static_cast<int>(pts.size());
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last point, so the outline closes itself without repeating the
    // first point.
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// r is the distance to the tips and rf the inner corners' share of it: r 30 with rf 0.45 puts them
// at 13.5. The two reflections and the abs fold the plane onto half of one point, so a single edge
// stands for all ten.
float star5(vec2 p, vec2 c, float r, float rf) {
    const vec2 k1(0.809016994375f, -0.587785252292f);
    const vec2 k2(-k1.x, k1.y);
    p = vec2(std::abs(p.x - c.x), c.y - p.y); // y up, point at the top
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    // With the tip moved to the origin, ba times r runs from the tip to the neighbouring inner
    // corner, hence the clamp to r below.
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side > 0 ? 1.0f : -1.0f);
}

// As y points down, positive degrees turn clockwise on screen.
vec2 rotate(vec2 p, vec2 c, float degrees) {
    const float a = glm::radians(degrees), cs = std::cos(a), sn = std::sin(a);
    const vec2 d = p - c;
    return c + vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

// Turns the point back instead of turning the shape. The result is zero on the outline but only
// approximate elsewhere: with radii 17 and 12, one pixel beyond the long end gives 12/17, about
// 0.71.
float ellipse(vec2 p, vec2 c, vec2 radii, float degrees) {
    const vec2 q = rotate(p, c, -degrees) - c;
    return (glm::length(q / radii) - 1.0f) * std::min(radii.x, radii.y);
}

// ---- painting --------------------------------------------------------------------

// Premultiplied RGBA floats; each shape is laid over with one-pixel anti-aliasing.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, vec4(0.0f)) {}

    template <class Colour>
    void fill(const Sdf& sdf, Colour colourAt) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const vec2 p(x + 0.5f, y + 0.5f);
                // Sampled at the pixel's centre: a distance of 0 gives half coverage, -0.5 or less
                // gives full, 0.5 or more gives none.
                const float cover = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                const vec4 c = colourAt(p);
                const float a = c.a * cover;
                vec4& d = px_[static_cast<size_t>(y) * w_ + x];
                // Premultiplied "over" blending: half-covered white on an empty pixel stores 0.5
                // in all four channels.
                d = vec4(vec3(c) * a, a) + d * (1.0f - a);
            }
    }
    void fill(const Sdf& sdf, vec4 colour) {
        fill(sdf, [colour](vec2) { return colour; });
    }
    void erase(const Sdf& sdf) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float cover = std::clamp(0.5f - sdf(vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
                // Scales colour and alpha together, so the pixel stays correctly premultiplied.
                // This cuts through every layer painted so far, but not through later fills.
                px_[static_cast<size_t>(y) * w_ + x] *= 1.0f - cover;
            }
    }
    SpritePixels finish(vec4 border = vec4(0.0f)) const {
        SpritePixels out;
        out.width = w_;
        out.height = h_;
        out.border = border;
        out.rgba.resize(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const vec4 p = px_[i];
            // Undoes the premultiplication and avoids dividing by zero on empty pixels. A stored
            // 0.5 in all channels becomes full white with alpha 128.
            const vec3 straight = p.a > 0 ? vec3(p) / p.a : vec3(0.0f);
            const vec4 s(straight, p.a);
            for (int k = 0; k < 4; ++k)
                out.rgba[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(s[k], 0.0f, 1.0f) * 255.0f));
        }
        return out;
    }

private:
    using vec3 = glm::vec3;
    int w_, h_;
    std::vector<vec4> px_;
};

const vec4 kWhite(1.0f);
vec4 grey(float v, float a = 1.0f) { return vec4(v, v, v, a); }

// A vertical gradient from `top` to `bottom` over [y0, y1].
auto gradient(vec4 top, vec4 bottom, float y0, float y1) {
    // Captures by copy because the returned function outlives these parameters. y0 and y1 must
    // differ.
    return [=](vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// The inner box is 3 pixels smaller in both half-size and radius, which leaves an even grey rim.
// The 32 pixel border exceeds the corner radius of 28, so the curves stay inside the corner
// slices.
SpritePixels panel() {
    Painter g(96, 96);
    const vec2 c(48, 48);
    g.fill([&](vec2 p) { return roundedBox(p, c, vec2(48), 28); }, grey(0.80f));
    g.fill([&](vec2 p) { return roundedBox(p, c, vec2(45), 25); }, gradient(kWhite, grey(0.92f), 0, 96));
    return g.finish(vec4(32));
}

SpritePixels panelOutline() {
    Painter g(96, 96);
    const vec2 c(48, 48);
    // The absolute value turns the edge into a line, and subtracting 3 makes it 6 pixels wide,
    // from 42 to 48 off the centre, just reaching the sprite's edge.
    g.fill([&](vec2 p) { return std::abs(roundedBox(p, c, vec2(45), 25)) - 3.0f; }, kWhite);
    return g.finish(vec4(32));
}

SpritePixels button(float radius, int size) {
    Painter g(size, size);
    const float s = float(size), lip = 7.0f;
    const vec2 c(s / 2, s / 2);
    // The darker lip along the bottom gives the button its depth; the face sits on it.
    g.fill([&](vec2 p) { return roundedBox(p, c, vec2(s / 2), radius); }, grey(0.58f));
    // Moved up by half the lip and shortened by the same amount, so the face spans 0 to s - 7 and
    // the lip shows below it.
    g.fill([&](vec2 p) { return roundedBox(p, c - vec2(0, lip / 2), vec2(s / 2, s / 2 - lip / 2), radius); },
           gradient(kWhite, grey(0.84f), 0, s - lip));
    // A soft gloss over the upper part of the face.
    g.fill([&](vec2 p) { return roundedBox(p, vec2(s / 2, s * 0.25f), vec2(s / 2 - 6, s * 0.2f), radius * 0.7f); },
           gradient(vec4(1, 1, 1, 0.35f), vec4(1, 1, 1, 0.0f), 0, s * 0.45f));
    // The slices must not overlap: a pill is all corners, so its top slice
    // gives way to the bottom one (with the lip) and the middle row is empty.
    const float bottom = std::min(radius + lip + 2, s / 2 + lip);
    // Radius 24 at size 96 gives bottom 33, top 28 and side 28. Radius 60 at size 128 gives bottom
    // 69, top 59 and side 64, so top and bottom add up to exactly 128.
    const float top = std::min(radius + 4, s - bottom);
    const float side = std::min(radius + 4, s / 2);
    return g.finish(vec4(side, top, side, bottom));
}

SpritePixels speaker(bool on) {
    Painter g(128, 128);
    const auto body = [](vec2 p) {
        // The polygon's edge is pushed out by 2 pixels, which rounds the cone's corners.
        return std::min(roundedBox(p, vec2(30, 64), vec2(12, 16), 3),
                        polygon(p, {vec2(36, 48), vec2(66, 22), vec2(66, 106), vec2(36, 80)}) - 2.0f);
    };
    g.fill(body, kWhite);
    if (on) {
        const vec2 c(66, 64);
        const auto wedge = [c](vec2 p) {
            // Inside where |angle from +x| < 48 degrees.
            const vec2 d = p - c;
            const float a = std::atan2(std::abs(d.y), d.x);
            // Multiplying the angle by the radius gives an arc length in pixels, so the cut ends
            // of the waves are smoothed like other edges.
            return (a - glm::radians(48.0f)) * glm::length(d);
        };
        g.fill([&](vec2 p) { return std::max(ring(p, c, 20, 9), wedge(p)); }, kWhite);
        g.fill([&](vec2 p) { return std::max(ring(p, c, 40, 9), wedge(p)); }, kWhite);
    } else {
        g.fill([](vec2 p) { return std::min(capsule(p, vec2(80, 46), vec2(112, 82), 5.5f),
                                            capsule(p, vec2(80, 82), vec2(112, 46), 5.5f)); },
               kWhite);
    }
    return g.finish();
}

// The stems run from the beam down to the centres of the tilted note heads, so the parts overlap
// and join without gaps.
float notes(vec2 p) {
    float d = std::min(ellipse(p, vec2(38, 96), vec2(17, 12), -22), ellipse(p, vec2(92, 84), vec2(17, 12), -22));
    d = std::min(d, roundedBox(p, vec2(51, 60), vec2(4.5f, 36), 2));
    d = std::min(d, roundedBox(p, vec2(105, 48), vec2(4.5f, 36), 2));
    d = std::min(d, polygon(p, {vec2(47, 24), vec2(109, 12), vec2(109, 30), vec2(47, 42)}));
    return d;
}

SpritePixels music(bool on) {
    Painter g(128, 128);
    g.fill(notes, kWhite);
    if (!on) {
        // The cut is 6 pixels wider on each side than the stroke drawn next, leaving a clear gap
        // between slash and notes. Erasing after the stroke would remove the stroke as well.
        g.erase([](vec2 p) { return capsule(p, vec2(14, 14), vec2(114, 114), 12); });
        g.fill([](vec2 p) { return capsule(p, vec2(16, 16), vec2(112, 112), 6); }, kWhite);
    }
    return g.finish();
}

SpritePixels lock() {
    Painter g(128, 128);
    g.fill([](vec2 p) {
        // Keeps the half of the ring above y 50. The legs continue it downwards: they stand 25
        // either side of x 64 and are 11 wide, matching the ring, and end inside the body, which
        // starts at y 58.
        const float arc = std::max(ring(p, vec2(64, 50), 25, 11), p.y - 50.0f);
        const float legs = std::min(roundedBox(p, vec2(39, 62), vec2(5.5f, 12), 1),
                                    roundedBox(p, vec2(89, 62), vec2(5.5f, 12), 1));
        return std::min(arc, legs);
    }, kWhite);
    g.fill([](vec2 p) { return roundedBox(p, vec2(64, 88), vec2(40, 30), 9); }, kWhite);
    // Erased after the body is filled, so the keyhole is a transparent hole and not a painted
    // shape.
    g.erase([](vec2 p) {
        return std::min(circle(p, vec2(64, 82), 9),
                        polygon(p, {vec2(60, 84), vec2(68, 84), vec2(71, 102), vec2(57, 102)}) - 1.0f);
    });
    return g.finish();
}

SpritePixels coin() {
    Painter g(128, 128);
    const vec2 c(64, 64);
    const vec4 rim(0.70f, 0.46f, 0.08f, 1), face(1.0f, 0.86f, 0.32f, 1), deep(0.90f, 0.62f, 0.12f, 1);
    g.fill([&](vec2 p) { return circle(p, c, 61); }, rim);
    g.fill([&](vec2 p) { return circle(p, c, 54); }, gradient(face, deep, 14, 118));
    g.fill([&](vec2 p) { return ring(p, c, 45, 3); }, vec4(rim.r, rim.g, rim.b, 0.8f));
    // An embossed star: dark below-right, light above-left, gold on top.
    g.fill([&](vec2 p) { return star5(p - vec2(2, 2), c + vec2(0, 2), 30, 0.45f); }, vec4(rim.r, rim.g, rim.b, 0.9f));
    // Adding to the sample point moves the shape the opposite way, so this copy sits up and to the
    // left, while the shadow's subtraction moves it down and to the right. The gold star goes last
    // and covers all but the thin edges of both.
    g.fill([&](vec2 p) { return star5(p + vec2(1.5f, 1.5f), c + vec2(0, 2), 30, 0.45f); }, vec4(1, 0.97f, 0.8f, 0.9f));
    g.fill([&](vec2 p) { return star5(p, c + vec2(0, 2), 30, 0.45f); }, gradient(face, deep, 30, 100));
    // Shine along the upper left of the face.
    g.fill([&](vec2 p) { return std::max(ring(p, c, 49, 4), (p.x - 64) + (p.y - 64)); }, vec4(1, 1, 0.9f, 0.55f));
    return g.finish();
}

SpritePixels gear() {
    Painter g(128, 128);
    const vec2 c(64, 64);
    g.fill([&](vec2 p) {
        float d = circle(p, c, 38);
        for (int i = 0; i < 8; ++i) {
            // Rotating the sample point backwards lets a tooth defined once, at the top, appear at
            // each of eight 45 degree steps. The tooth reaches down to y 32 and the disc starts at
            // y 26, so they overlap.
            const vec2 q = rotate(p, c, -45.0f * i);
            d = std::min(d, roundedBox(q, vec2(64, 18), vec2(10, 14), 3));
        }
        return d;
    }, kWhite);
    g.erase([&](vec2 p) { return circle(p, c, 16); });
    return g.finish();
}

SpritePixels strokes(std::initializer_list<std::pair<vec2, vec2>> lines, float r) {
    Painter g(128, 128);
    const std::vector<std::pair<vec2, vec2>> ls(lines);
    g.fill([&](vec2 p) {
        // A large starting distance means an empty list draws nothing. Lines that share an
        // endpoint join smoothly because capsule ends are round.
        float d = 1e9f;
        for (const auto& [a, b] : ls) d = std::min(d, capsule(p, a, b, r));
        return d;
    }, kWhite);
    return g.finish();
}

SpritePixels solid(const Sdf& sdf, int size = 128) {
    Painter g(size, size);
    g.fill(sdf, kWhite);
    return g.finish();
}

} // namespace

// Each name here has a matching branch in makeBuiltInSprite; keep the two in step when adding a
// picture. The list is built on first use and lives until the program ends, so the reference may
// be kept.
const std::vector<std::string>& builtInSpriteNames() {
    static const std::vector<std::string> names = {
        "white", "circle", "panel", "panel_outline", "button", "button_pill",
        "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_lock", "icon_coin",
        "icon_settings", "icon_close", "icon_check", "icon_play", "icon_pause", "icon_arrow_left",
        "icon_arrow_right", "icon_star", "icon_duck", "icon_bullet", "crosshair",
    };
    return names;
}

// An unknown name returns false and leaves `out` untouched; otherwise all its fields are replaced,
// so it can be reused between calls.
bool makeBuiltInSprite(const std::string& name, SpritePixels& out) {
    if (name == "white") {
        out.width = out.height = 8;
        out.rgba.assign(8 * 8 * 4, 255);
        out.border = vec4(0.0f);
    } else if (name == "circle") out = solid([](vec2 p) { return circle(p, vec2(64), 62); });
    else if (name == "panel") out = panel();
    else if (name == "panel_outline") out = panelOutline();
    else if (name == "button") out = button(24, 96);
    else if (name == "button_pill") out = button(60, 128);
    else if (name == "icon_sound_on") out = speaker(true);
    else if (name == "icon_sound_off") out = speaker(false);
    else if (name == "icon_music_on") out = music(true);
    else if (name == "icon_music_off") out = music(false);
    else if (name == "icon_lock") out = lock();
    else if (name == "icon_coin") out = coin();
    else if (name == "icon_settings") out = gear();
    else if (name == "icon_close") out = strokes({{vec2(34, 34), vec2(94, 94)}, {vec2(94, 34), vec2(34, 94)}}, 10);
    else if (name == "icon_check") out = strokes({{vec2(24, 66), vec2(50, 92)}, {vec2(50, 92), vec2(104, 36)}}, 10);
    else if (name == "icon_arrow_left") out = strokes({{vec2(80, 22), vec2(40, 64)}, {vec2(40, 64), vec2(80, 106)}}, 11);
    else if (name == "icon_arrow_right") out = strokes({{vec2(48, 22), vec2(88, 64)}, {vec2(88, 64), vec2(48, 106)}}, 11);
    else if (name == "icon_play")
        out = solid([](vec2 p) { return polygon(p, {vec2(42, 28), vec2(42, 100), vec2(102, 64)}) - 5.0f; });
    else if (name == "icon_pause")
        out = solid([](vec2 p) {
            return std::min(roundedBox(p, vec2(44, 64), vec2(14, 40), 5), roundedBox(p, vec2(84, 64), vec2(14, 40), 5));
        });
    else if (name == "icon_star") out = solid([](vec2 p) { return star5(p, vec2(64, 70), 60, 0.45f) - 2.0f; });
    else if (name == "icon_duck")
        // A swimming duck in profile: body, head and bill, facing right.
        out = solid([](vec2 p) {
            const float body = ellipse(p, vec2(58, 80), vec2(42, 22), 0);
            const float head = circle(p, vec2(90, 46), 16);
            const float bill = polygon(p, {vec2(100, 42), vec2(122, 48), vec2(100, 54)});
            // The parts overlap and share one colour, so the union reads as a single silhouette.
            return std::min({body, head, bill});
        });
    else if (name == "icon_bullet")
        out = solid([](vec2 p) {
            const float casing = roundedBox(p, vec2(64, 82), vec2(16, 30), 3);
            const float tip = ellipse(p, vec2(64, 44), vec2(16, 28), 0);
            // The ellipse is cut off below y 56, while the casing starts at y 52, so the two
            // overlap by 4 pixels and leave no seam.
            return std::min(casing, std::max(tip, p.y - 56.0f));
        });
    else if (name == "crosshair")
        // Four ticks round an open centre and a dot: thin enough to aim through.
        out = solid([](vec2 p) {
            // The dot ends 5 pixels from the centre and the rounded ticks begin 15 pixels from it,
            // leaving a 10 pixel gap all round.
            float d = circle(p, vec2(64), 5);
            for (const auto& [a, b] : {std::pair{vec2(64, 8), vec2(64, 44)}, std::pair{vec2(64, 84), vec2(64, 120)},
                                       std::pair{vec2(8, 64), vec2(44, 64)}, std::pair{vec2(84, 64), vec2(120, 64)}})
                d = std::min(d, capsule(p, a, b, 5));
            return d;
        });
    else return false;
    return true;
}

} // namespace engine
