/*
 * Converts stored anchor numbers, names networks and resolves banner sizes to pixels. Sizes are
 * built by the factory functions and meet the screen's dimensions only in pixels().
 */
#include "kit/adnet/screen_types.h"

#include <algorithm>
#include <cmath>

namespace kit::adnet {

std::optional<BannerAnchor> bannerAnchorFromInt(int value) {
    if (value < 0 || value > 6) return std::nullopt;
    return static_cast<BannerAnchor>(value);
}

const char* networkName(AdNetworkId network) {
    return network == AdNetworkId::Admob ? "Admob" : "Orvo";
}

AdSize AdSize::banner() { return AdSize(Kind::Fixed, 320, 50); }
AdSize AdSize::mediumRectangle() { return AdSize(Kind::Fixed, 300, 250); }
AdSize AdSize::smartBanner() { return AdSize(Kind::Smart, kFullWidth, 0); }
AdSize AdSize::anchoredAdaptive(int width) { return AdSize(Kind::AnchoredAdaptive, width, 0); }
AdSize AdSize::fixed(int width, int height) { return AdSize(Kind::Fixed, width, height); }

PixelSize AdSize::pixels(int screenWidth, int screenHeight) const {
    // Keeps a zero or negative screen size from producing an empty banner.
    screenWidth = std::max(screenWidth, 1);
    screenHeight = std::max(screenHeight, 1);
    switch (kind_) {
    case Kind::Fixed:
        return {std::max(width_, 1), std::max(height_, 1)};
    case Kind::Smart: {
        int h = screenHeight <= 400 ? 32 : screenHeight <= 720 ? 50 : 90;
        return {screenWidth, h};
    }
    case Kind::AnchoredAdaptive: {
        int w = width_ <= 0 ? screenWidth : std::min(width_, screenWidth);
        int h = static_cast<int>(std::lround(w / 6.4));
        h = std::clamp(h, 50, 90);
        // Applied last, so on low screens it overrides the minimum of 50. On a 640 x 200 screen at
        // full width, 640 / 6.4 gives 100, the clamp makes it 90, and a fifth of the height cuts
        // it to 40.
        h = std::min(h, std::max(32, screenHeight / 5));
        return {w, h};
    }
    }
    return {1, 1};
}

} // namespace kit::adnet

namespace engine {
// The names follow the anchor numbers 0 to 6 in order.
ENGINE_NAMED_ENUM_CODEC(kit::adnet::BannerAnchor, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight",
                        "Center")
} // namespace engine
