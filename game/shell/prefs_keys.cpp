#include "game/shell/prefs_keys.h"

namespace game::keys {

// Numbers are written in decimal with no sign and no leading zeros; the game
// never builds a key for a number below 1.
std::string gunKey(int gunNumber) { return "GUN_" + std::to_string(gunNumber); }

std::string levelKey(int mapNumber, int levelNumber) {
    return "MAP_" + std::to_string(mapNumber) + "_LEVEL_" + std::to_string(levelNumber);
}

std::int32_t readOr(const engine::PrefsStore& store, std::string_view key, std::int32_t first) {
    return store.hasKey(key) ? store.getInt(key) : first;
}

std::int32_t readOrCreate(engine::PrefsStore& store, std::string_view key, std::int32_t first) {
    if (store.hasKey(key)) return store.getInt(key);
    // Not saved: logged by the store; the key stays absent and `first` serves this run.
    (void)store.setInt(key, first);
    return first;
}

} // namespace game::keys
