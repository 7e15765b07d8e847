#pragma once
// Small value types shared by both ad networks and the ad screen: where a
// banner sits, how big it is, which network owns an ad and which house-ad
// picture the renderer draws for it.
//
// Owns: the banner anchor numbering (fixed numbers the game passes through
// unchanged) and the rules that turn a banner size into pixels.
// Callers must not: rely on adaptive or smart heights beyond the rules written
// here; they are this stand-in's choice, as a real network's would be its own.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/field_codec.h"

namespace kit::adnet {

// Screen position of a banner view. The numbers are fixed: the game stores and
// passes them as plain integers.
enum class BannerAnchor : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// Converts a stored number to an anchor; nullopt outside 0..6.
std::optional<BannerAnchor> bannerAnchorFromInt(int value);

enum class AdNetworkId { Admob, Orvo };
const char* networkName(AdNetworkId network); // "Admob", "Orvo"

enum class FullScreenKind { Interstitial, RewardedVideo, RewardedInterstitial };

// Names a house-ad picture (art the renderer draws in place of a real ad).
// Empty when the ads configuration lists no picture for the format.
struct PictureId {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const PictureId&, const PictureId&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A banner's size as the game asks for it. Fixed sizes are in pixels; smart
// and anchored adaptive sizes are resolved against the screen when drawn.
class AdSize {
public:
    enum class Kind { Fixed, Smart, AnchoredAdaptive };
    static constexpr int kFullWidth = -1; // adaptive width: the whole screen

    static AdSize banner();                  // standard banner, 320 x 50
    static AdSize mediumRectangle();         // 300 x 250
    static AdSize smartBanner();             // full width, height by screen height
    static AdSize anchoredAdaptive(int width); // kFullWidth or a width in pixels
    static AdSize fixed(int width, int height);

    Kind kind() const { return kind_; }
    int width() const { return width_; }   // as requested (kFullWidth allowed for adaptive)
    int height() const { return height_; } // 0 for smart and adaptive
    bool isMediumRectangle() const { return kind_ == Kind::Fixed && width_ == 300 && height_ == 250; }

    // Resolved size on a screen of the given size:
    // - fixed: as given (clamped to at least 1 x 1);
    // - smart: screen width; 32 high up to 400 px of screen height, 50 up to 720, else 90;
    // - anchored adaptive: the width (screen width for kFullWidth, at most the
    //   screen width); height width/6.4 rounded, kept within 50..90 and at most
    //   a fifth of the screen height (never under 32).
    PixelSize pixels(int screenWidth, int screenHeight) const;

    friend bool operator==(const AdSize&, const AdSize&) = default;

private:
    AdSize(Kind kind, int width, int height) : kind_(kind), width_(width), height_(height) {}
    Kind kind_;
    int width_;
    int height_;
};

} // namespace kit::adnet

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(kit::adnet::BannerAnchor);
} // namespace engine
