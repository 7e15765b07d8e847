#pragma once
// Quality levels 0 (lowest) to 5 (highest): one table of what each level
// costs and shows. The game offers 0, 1 and 3.
//
// Owns: the constant table. A level out of range is clamped to 0..5.
#include <string_view>

namespace engine::render {

struct QualityLevel {
    std::string_view name;
    int shadowMapSize;      // 0 means no shadows
    float shadowDistance;   // shadows drawn up to this distance from the camera
    bool shadowSmooth;      // compare with linear filtering (false: hard texel edges)
    int shadowTaps;         // comparisons per pixel: 1, or 4 for soft edges
    int msaaSamples;        // 0 or 1: no anti-aliasing
    float drawDistance;     // items beyond it (from the camera) are not drawn
    int reflectionSize;     // edge of the water's square reflection texture; 0: no
                            // mirror pass, the water shows the sky's colours
    int targetRedrawFrames; // a secondary camera's picture drawn a frame late (the
                            // reflection) is drawn again every this many frames;
                            // 1: every frame (render_texture.h)
};

constexpr int kQualityLevelCount = 6;

const QualityLevel& qualityLevel(int level);
int clampQuality(int level);

} // namespace engine::render
