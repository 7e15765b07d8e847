// Key, button and gamepad names: what replay scripts and recordings are written in.
#include <gtest/gtest.h>

#include "engine/input/key.h"

namespace engine {
namespace {

// Turns keys, mouse buttons, gamepad buttons and axes into names and back, and checks that nothing
// is lost on the way. Keys are compared by name, because several codes may share one; the mouse
// and gamepad values must come back exactly.
TEST(KeyNames, EveryNamedKeyReadsBackFromItsName) {
    int named = 0;
    // Starts at 1 because scancode 0 is SDL's unknown key.
    for (int sc = 1; sc < kKeyCount; ++sc) {
        const Key k = static_cast<Key>(sc);
        const std::string name = keyName(k);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(name.find(' '), std::string::npos) << name << ": names have no spaces, so scripts need no quotes";
        const auto back = keyFromName(name);
        ASSERT_TRUE(back.has_value()) << name;
        // Some scancodes share a name in SDL's table; the first one wins and reads back consistently.
        EXPECT_EQ(keyName(*back), name);
        // Counts only the codes that come back as themselves. Without the lower bound below, the
        // test would still pass if most codes collapsed into one shared name.
        if (*back == k) ++named;
    }
    EXPECT_GT(named, 200);
}

TEST(KeyNames, ReadsCommonSpellingsAndRefusesUnknownOnes) {
    // Case and spaces do not matter when reading, and some keys have a second spelling, such as
    // esc, Enter and UpArrow.
    const std::pair<const char*, Key> good[] = {
        {"Escape", Key::Escape}, {"esc", Key::Escape}, {"ESCAPE", Key::Escape}, {"Return", Key::Return},
        {"Enter", Key::Return},  {"Space", Key::Space}, {"w", Key::W},           {"Left Shift", Key::LeftShift},
        {"leftshift", Key::LeftShift}, {"UpArrow", Key::Up}, {"Up", Key::Up},   {"F1", Key::F1},
        {"1", Key::Num1},        {"Back", Key::AndroidBack},
    };
    for (const auto& [name, key] : good) EXPECT_EQ(keyFromName(name), key) << name;
    // A name made of Key and a number is refused for 0, for 600 and when a letter follows the
    // digits. Empty and blank texts name no key either.
    for (const char* bad : {"", "Escapee", "Key0", "Key600", "Key12x", "  "}) EXPECT_FALSE(keyFromName(bad)) << bad;
    // Whatever spelling was read, writing gives one fixed form, without the space of "Left Shift".
    EXPECT_EQ(keyName(Key::LeftShift), "LeftShift");
    EXPECT_EQ(keyName(Key::Escape), "Escape");
}

TEST(KeyNames, MouseAndGamepadNamesRoundTrip) {
    for (int i = 0; i < kMouseButtonCount; ++i) {
        const auto b = static_cast<MouseButton>(i);
        EXPECT_EQ(mouseButtonFromName(mouseButtonName(b)), b);
    }
    // The loops run up to the counts, so a newly added button or axis is covered without a change
    // here.
    for (int i = 0; i < kGamepadButtonCount; ++i) {
        const auto b = static_cast<GamepadButton>(i);
        EXPECT_EQ(gamepadButtonFromName(gamepadButtonName(b)), b) << gamepadButtonName(b);
    }
    for (int i = 0; i < kGamepadAxisCount; ++i) {
        const auto a = static_cast<GamepadAxis>(i);
        EXPECT_EQ(gamepadAxisFromName(gamepadAxisName(a)), a) << gamepadAxisName(a);
    }
    EXPECT_EQ(gamepadButtonName(GamepadButton::A), "a");
    EXPECT_EQ(gamepadAxisName(GamepadAxis::RightTrigger), "righttrigger");
    EXPECT_FALSE(mouseButtonFromName("thumb"));
    EXPECT_FALSE(gamepadButtonFromName("z"));
}

} // namespace
} // namespace engine
