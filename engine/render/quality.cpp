#include "engine/render/quality.h"

#include <algorithm>

namespace engine::render {

namespace {
// Shadows, anti-aliasing and draw distance all grow together, so each level
// the game offers looks clearly different: 0 has hard, blocky, short shadows,
// no anti-aliasing and trims the far shore; 1 softens shadows and draws
// further; 3 adds 4x anti-aliasing and fine shadows across the whole lake.
// Anti-aliasing is 0 or 4 samples only: Mesa's software rasteriser has a
// fast path for 4, and 2 measured slower than 4 there. The water's mirror
// pass is a second view of the marsh: the lowest level skips it (the water
// shows the sky's colours), the others draw it at a fraction of the screen.
// The low levels draw it every second frame: its triangles cost the calling
// thread as much as the main pass's, and in a small, rippled picture shown
// through the view it was drawn from (so it stays in place as the player
// turns) a frame's lag does not show, where a slower frame does.
constexpr QualityLevel kLevels[kQualityLevelCount] = {
    // name         map   distance smooth taps msaa draw distance reflection redraw
    {"Lowest",      512,  20.0f,   false, 1,   0,   80.0f,        0,         2},
    {"Low",         1024, 35.0f,   true,  1,   0,   150.0f,       256,       2},
    {"Medium",      1024, 50.0f,   true,  4,   0,   200.0f,       256,       1},
    {"High",        2048, 70.0f,   true,  4,   4,   300.0f,       512,       1},
    {"Very high",   2048, 100.0f,  true,  4,   4,   500.0f,       512,       1},
    {"Ultra",       4096, 150.0f,  true,  4,   4,   1000.0f,      1024,      1},
};
} // namespace

int clampQuality(int level) { return std::clamp(level, 0, kQualityLevelCount - 1); }

const QualityLevel& qualityLevel(int level) { return kLevels[clampQuality(level)]; }

} // namespace engine::render
