#pragma once
// A picture or a plain colour on the user interface. The filled kind shows
// only a part of itself, `fillAmount` from 0 (nothing) to 1 (all), which is
// how progress bars are made: horizontally from the left by default
// (fillOrigin 1 fills from the right), or vertically from the bottom (origin
// 1: from the top).
//
// `sprite` names a picture of the UI's sprite registry (a built-in one such
// as "panel", "button" or "icon_coin", or content/ui/<name>.png); the picture
// is multiplied by `color`. Sliced draws the picture's corners unstretched
// (rounded panels at any size); Tiled repeats it. A picture that is not found
// is reported once in the log and the plain colour is drawn.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
ENGINE_DECLARE_NAMED_ENUM(ImageType);
ENGINE_DECLARE_NAMED_ENUM(FillMethod);

class Image final : public Component {
public:
    std::string sprite;          // picture name; empty draws the plain colour
    glm::vec4 color{1.0f};
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;     // clamped to 0..1 by setFillAmount
    bool raycastTarget = true;   // whether it stops presses from reaching what is under it
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top
    bool preserveAspect = false; // fit the picture's proportions inside the rect

    void setFillAmount(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    // Paints (and uploads) the picture before the scene shows, not on its first frame.
    void prepare() override;

    static void describe(TypeBuilder<Image>& t) {
        t.field("sprite", &Image::sprite)
            .field("color", &Image::color)
            .field("type", &Image::type)
            .field("fillAmount", &Image::fillAmount)
            .field("raycastTarget", &Image::raycastTarget)
            .field("fillMethod", &Image::fillMethod)
            .field("fillOrigin", &Image::fillOrigin)
            .field("preserveAspect", &Image::preserveAspect);
    }
};

} // namespace engine
