#include "game/shell/prefs_keys.h"

namespace game::keys {

// Numbers are written in decimal with no sign and no leading zeros; the game
// never builds a key for a number below 1.
std::string gunKey(int gunNumber) { return "GUN_" + std::to_string(gunNumber); }

std::string levelKey(int mapNumber, int levelNumber) {
    return "MAP_" + std::to_string(mapNumber) + "_LEVEL_" + std::to_string(levelNumber);
}

} // namespace game::keys
