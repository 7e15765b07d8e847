#pragma once
// The player's quality choice as the store keeps it: three flags, "LOW",
// "MED" and "HIGH", of which the first set to 1 (in that order) names the
// level, 0, 1 or 3. While a flag is absent it reads as the menu creates it
// (medium on, the others off), so a first start plays at medium.
//
// The world set-up applies it before the first scene, so every way into the
// game (the menu, --play, --scene) runs at the level the player chose; the
// menu applies it again at its start and on each choice.
// Callers must not: write the flags here (the menu saves them, together).
#include <optional>

namespace engine {
class PrefsStore;
class QualitySettings;
} // namespace engine

namespace game {

// The chosen level, or nothing when no flag is 1 (a store edited by hand).
std::optional<int> savedQuality(const engine::PrefsStore& store);

// Sets `quality` to the saved choice; leaves it as it is when there is none.
void applySavedQuality(const engine::PrefsStore& store, engine::QualitySettings& quality);

} // namespace game
