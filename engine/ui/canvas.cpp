/*
 * Works out how many pixels one layout unit covers, purely from the numbers passed in.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_NAMED_ENUM_CODEC(CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
ENGINE_NAMED_ENUM_CODEC(CanvasScreenMatch, "MatchWidthOrHeight", "Shrink")

float canvasScale(CanvasScaleMode mode, glm::vec2 ref, float match, float scaleFactor, glm::vec2 screen,
                  CanvasScreenMatch screenMatch) {
    if (mode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A size of zero or less gives 1, keeping it out of the divisions and logarithms below.
    if (ref.x <= 0 || ref.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    if (screenMatch == CanvasScreenMatch::Shrink) return std::min(screen.x / ref.x, screen.y / ref.y);
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / ref.x);
    const float logH = std::log2(screen.y / ref.y);
    // Width ratio 2 and height ratio 0.5 have logs 1 and -1; m = 0.25 gives 0.5, a scale of about
    // 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

} // namespace engine
