#pragma once
// A picture or a plain colour on the user interface. The filled kind shows
// only a part of itself, `fillAmount` from 0 (nothing) to 1 (all), which is
// how progress bars are made.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component_type.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class Image : public Component {
public:
    std::string sprite;          // picture name; empty draws the plain colour
    glm::vec4 color{1.0f};
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;     // clamped to 0..1 by setFillAmount
    bool raycastTarget = true;   // whether it stops presses from reaching what is under it

    void setFillAmount(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }

    static void describe(TypeBuilder<Image>& t) {
        t.field("sprite", &Image::sprite)
            .field("color", &Image::color)
            .field("type", &Image::type)
            .field("fillAmount", &Image::fillAmount)
            .field("raycastTarget", &Image::raycastTarget);
    }
};

} // namespace engine
