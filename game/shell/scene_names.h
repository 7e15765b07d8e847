#pragma once
// The names of the game's scenes (files content/scenes/<name>.json). The
// splash scene's name is used only by what opens it first: the program, and
// game/open_hunt.h for the benchmarks and tools.
namespace game::scenes {

inline constexpr const char* kSplash = "Splash";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kStore = "Store";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kGameplay = "Gameplay";

} // namespace game::scenes
