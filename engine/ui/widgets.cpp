// Scene-data codecs and the small behaviours of the widget components.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_NAMED_ENUM_CODEC(ImageType, "Simple", "Sliced", "Tiled", "Filled")
ENGINE_NAMED_ENUM_CODEC(FillMethod, "Horizontal", "Vertical")
ENGINE_NAMED_ENUM_CODEC(TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ENGINE_NAMED_ENUM_CODEC(FontStyle, "Normal", "Bold")

void Image::prepare() {
    if (auto* ui = world().service<UiSystem>(); ui && !sprite.empty()) ui->prepareSprite(sprite, type == ImageType::Tiled);
}

glm::vec4 Button::tint() const {
    switch (state()) {
    case ButtonState::Normal: return normalColor;
    case ButtonState::Highlighted: return highlightedColor;
    case ButtonState::Pressed: return pressedColor;
    case ButtonState::Disabled: return disabledColor;
    }
    return normalColor;
}

Image* Button::graphic() const {
    if (Image* g = targetGraphic.get()) return g;
    return getComponent<Image>();
}

void Button::click() {
    // Copies: a handler may change the lists (or destroy this button's object,
    // which only happens at the end of the frame).
    const std::vector<MethodCall> calls = onClick;
    for (const MethodCall& call : calls) call.invoke();
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}

} // namespace engine
