#pragma once
// The built-in pictures, drawn in code with anti-aliased signed-distance
// shapes so that they look clean at any size they are shown:
//   white, circle, panel, panel_outline, button, button_pill (nine-sliced),
//   icon_sound_on, icon_sound_off, icon_music_on, icon_music_off, icon_lock,
//   icon_coin, icon_settings, icon_close, icon_check, icon_play, icon_pause,
//   icon_arrow_left, icon_arrow_right, icon_star.
// Shapes are white (so an Image's colour tints them) except the coin, which
// is gold.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct SpritePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    glm::vec4 border{0.0f};
};

// False when there is no built-in picture of that name.
bool makeBuiltInSprite(const std::string& name, SpritePixels& out);
const std::vector<std::string>& builtInSpriteNames();

} // namespace engine
