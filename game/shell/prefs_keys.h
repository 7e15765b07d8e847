#pragma once
// Every preference key the game uses, and the two functions that build the
// per-gun and per-level keys, so that the store, the level screen and the
// level HUD cannot drift apart. All values are 32-bit signed integers; a flag
// is 0 or 1; a missing key reads as 0.
//
// Keys are created when absent by the screen that first needs them. A
// creation that cannot be saved (the store logs why) leaves the key absent:
// readOrCreate then answers with the first value all the same, so this run
// plays with it and the next start tries again.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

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
// The settings panel's two display switches, off while absent (never created
// at start-up, so a player who never touches them keeps a store without them):
// the frame rate in the corner of the hunt, and its water and reflection panel.
inline constexpr const char* kShowFps = "SHOW_FPS";
inline constexpr const char* kShowWaterPanel = "SHOW_WATER_PANEL";

// "GUN_" + gun number (from 1), e.g. GUN_1.
std::string gunKey(int gunNumber);
// "MAP_" + map + "_LEVEL_" + level (both from 1), e.g. MAP_2_LEVEL_10.
std::string levelKey(int mapNumber, int levelNumber);

// What the built keys hold when first created: gun 1 owned, level 1 of maps
// 1 to 3 open, everything else not.
inline std::int32_t firstGunState(int gunNumber) { return gunNumber == 1 ? 1 : 0; }
inline std::int32_t firstLevelState(int mapNumber, int levelNumber) {
    return mapNumber <= 3 && levelNumber == 1 ? 1 : 0;
}

// The stored value of `key`, or `first` while it is absent.
std::int32_t readOr(const engine::PrefsStore& store, std::string_view key, std::int32_t first);
// The stored value; when absent, writes `first` (only then) and answers it,
// saved or not.
std::int32_t readOrCreate(engine::PrefsStore& store, std::string_view key, std::int32_t first);

} // namespace game::keys
