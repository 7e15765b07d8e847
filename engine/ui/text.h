#pragma once
// A line or paragraph of text on the user interface, in DejaVu Sans (regular
// or bold), placed in its rect by `alignment`. `fontSize` is the line height
// in layout units, so text scales with its canvas. Long lines wrap at the
// rect's width when `wrap` is set (explicit "\n" always breaks a line).
// A `shadowColor` with alpha above 0 draws a drop shadow `shadowOffset` units
// down and right, which keeps light text readable over the 3D scene.
//
// Text does not take presses unless `raycastTarget` is set; a label on a
// button lets the press reach the button either way.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"

namespace engine {

enum class TextAlignment {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class FontStyle { Normal = 0, Bold = 1 };
ENGINE_DECLARE_NAMED_ENUM(TextAlignment);
ENGINE_DECLARE_NAMED_ENUM(FontStyle);

class Text final : public Component {
public:
    std::string text;
    float fontSize = 32;
    FontStyle fontStyle = FontStyle::Normal;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    glm::vec4 shadowColor{0.0f};
    glm::vec2 shadowOffset{2.0f, 2.0f};
    bool raycastTarget = false;

    void setText(std::string value) { text = std::move(value); }

    static void describe(TypeBuilder<Text>& t) {
        t.field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("fontStyle", &Text::fontStyle)
            .field("color", &Text::color)
            .field("alignment", &Text::alignment)
            .field("wrap", &Text::wrap)
            .field("lineSpacing", &Text::lineSpacing)
            .field("shadowColor", &Text::shadowColor)
            .field("shadowOffset", &Text::shadowOffset)
            .field("raycastTarget", &Text::raycastTarget);
    }
};

} // namespace engine
