#pragma once
// Every preference key the game uses, and the two functions that build the
// per-gun and per-level keys, so that the store, the level screen and the
// level HUD cannot drift apart. All values are 32-bit signed integers; a flag
// is 0 or 1; a missing key reads as 0.
#include <string>

namespace game::keys {

inline constexpr const char* kFirstLaunch = "FIRST_LAUNCH";
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kMusic = "MUSIC";
inline constexpr const char* kLow = "LOW";
inline constexpr const char* kMed = "MED";
inline constexpr const char* kHigh = "HIGH";
inline constexpr const char* kCoins = "COINS";
inline constexpr const char* kCurrentGunNum = "CURRENT_GUN_NUM";
inline constexpr const char* kRemoveAds = "RemoveAds";

// "GUN_" + gun number (from 1), e.g. GUN_1.
std::string gunKey(int gunNumber);
// "MAP_" + map + "_LEVEL_" + level (both from 1), e.g. MAP_2_LEVEL_10.
std::string levelKey(int mapNumber, int levelNumber);

} // namespace game::keys
