#pragma once
// The root of a user-interface tree: its rect is the whole screen, and it
// decides how many pixels one layout unit is.
//
// ScaleWithScreenSize (the default): a layout made at `referenceResolution`
// is scaled to the screen. With `screenMatchMode` MatchWidthOrHeight,
// `matchWidthOrHeight` 0 follows the width, 1 the height, and values between
// blend the two (logarithmically, so a screen of twice the width and half the
// height keeps scale 1 at 0.5). With Shrink the smaller of the two ratios is
// taken, so the reference rect always fits inside the screen: on 4:3 or on
// very wide windows nothing laid out for 16:9 is cut off. So a 1920x1080
// layout fills 1280x720 at scale 2/3 either way, and on 800x600 Shrink gives
// 800/1920. ConstantPixelSize: one unit is `scaleFactor` pixels whatever the
// screen.
//
// The screen here is the canvas's rect: the window less any strip reserved
// by UiSystem::setSafeInsets (a banner's), unless `wholeScreen` is set: then
// the whole window, for what must line up with the 3-D view drawn under the
// banner too (a crosshair at the view's centre, where the shots go).
//
// Widgets outside any Canvas lay out on the screen as under a default Canvas.
// Canvases draw in order of `sortOrder` (higher on top), then scene order.
#include <glm/vec2.hpp>

#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
ENGINE_DECLARE_NAMED_ENUM(CanvasScaleMode);
enum class CanvasScreenMatch { MatchWidthOrHeight = 0, Shrink = 1 };
ENGINE_DECLARE_NAMED_ENUM(CanvasScreenMatch);

constexpr glm::vec2 kDefaultReferenceResolution{1920.0f, 1080.0f};

// Pixels per layout unit.
float canvasScale(CanvasScaleMode mode, glm::vec2 referenceResolution, float matchWidthOrHeight, float scaleFactor,
                  glm::vec2 screenSize, CanvasScreenMatch match = CanvasScreenMatch::MatchWidthOrHeight);

class Canvas final : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution = kDefaultReferenceResolution;
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;
    int sortOrder = 0;
    bool wholeScreen = false; // lay out over the whole window, safe insets ignored

    float scaleFor(glm::vec2 screenSize) const {
        return canvasScale(scaleMode, referenceResolution, matchWidthOrHeight, scaleFactor, screenSize, screenMatchMode);
    }

    static void describe(TypeBuilder<Canvas>& t) {
        t.field("scaleMode", &Canvas::scaleMode)
            .field("referenceResolution", &Canvas::referenceResolution)
            .field("screenMatchMode", &Canvas::screenMatchMode)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("scaleFactor", &Canvas::scaleFactor)
            .field("sortOrder", &Canvas::sortOrder)
            .field("wholeScreen", &Canvas::wholeScreen);
    }
};

} // namespace engine
