/*
 * Pins the exact text of the built preference keys: numbers go in without padding, map before
 * level, and a changed text would no longer find values saved under the old one.
 */
#include <gtest/gtest.h>

#include "game/shell/prefs_keys.h"

namespace {

TEST(PrefsKeys, BuiltKeysJoinTheFixedTextsAndDecimalNumbers) {
    struct Case {
        std::string key, expected;
    };
    const Case cases[] = {
        {game::keys::gunKey(1), "GUN_1"},
        {game::keys::gunKey(12), "GUN_12"},
        {game::keys::levelKey(1, 1), "MAP_1_LEVEL_1"},
        {game::keys::levelKey(2, 10), "MAP_2_LEVEL_10"},
        {game::keys::levelKey(3, 16), "MAP_3_LEVEL_16"}, // the key after a map's last level
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

} // namespace
