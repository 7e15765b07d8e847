// Named inputs read from keys, buttons and gamepad axes.
#include <gtest/gtest.h>

#include "engine/input/input_map.h"

namespace engine {
namespace {

// Builds snapshots from short event lists and asks an InputMap what its named inputs read in them.
// Each call makes a new snapshot from the previous one, one frame later, and leaves the old one
// intact. The tests rely on that, because the map's edge queries take the current snapshot and the
// one before it, in that order.
InputSnapshot with(const InputSnapshot& prev, std::initializer_list<InputEvent> events) {
    std::vector<InputEvent> list(events);
    return nextSnapshot(prev, list, prev.frame + 1);
}

class InputMapTest : public ::testing::Test {
protected:
    // Horizontal has three sources and Fire two. The factor turns a held key into a direction: A
    // counts as -1 and D as 1, while the stick brings its own sign.
    InputMapTest() {
        map.bind("Horizontal", InputBinding::key(Key::A, -1));
        map.bind("Horizontal", InputBinding::key(Key::D, 1));
        map.bind("Horizontal", InputBinding::padAxis(GamepadAxis::LeftX));
        map.bind("Fire", InputBinding::mouse(MouseButton::Left));
        map.bind("Fire", InputBinding::pad(GamepadButton::RightShoulder));
    }
    InputMap map;
};

TEST_F(InputMapTest, AnAxisTakesTheStrongestOfItsBindings) {
    InputSnapshot s = with({}, {InputEvent::keyEvent(Key::A, true)});
    EXPECT_FLOAT_EQ(map.value("Horizontal", s), -1.0f);
    EXPECT_TRUE(map.held("Horizontal", s));
    // A is let go in the same frame, so the stick alone decides, and its 0.6 comes through without
    // rescaling.
    s = with(s, {InputEvent::keyEvent(Key::A, false), InputEvent::gamepadConnected(1, "pad"),
                 InputEvent::gamepadAxis(1, GamepadAxis::LeftX, 0.6f)});
    EXPECT_FLOAT_EQ(map.value("Horizontal", s), 0.6f);
    s = with(s, {InputEvent::gamepadAxis(1, GamepadAxis::LeftX, 0.15f)});
    EXPECT_FLOAT_EQ(map.value("Horizontal", s), 0.0f) << "inside the dead zone";
    // The binding furthest from zero wins and nothing is added up: D gives 1 and the stick -0.4,
    // so the result is 1 and not 0.6.
    s = with(s, {InputEvent::keyEvent(Key::D, true), InputEvent::gamepadAxis(1, GamepadAxis::LeftX, -0.4f)});
    EXPECT_FLOAT_EQ(map.value("Horizontal", s), 1.0f);
    EXPECT_FLOAT_EQ(map.value("NoSuchName", s), 0.0f);
    EXPECT_FALSE(map.held("NoSuchName", s));
}

TEST_F(InputMapTest, ButtonEdgesFollowAnyOfItsSources) {
    const InputSnapshot idle = with({}, {});
    InputSnapshot s = with(idle, {InputEvent::mouseButton(MouseButton::Left, true)});
    EXPECT_TRUE(map.wentDown("Fire", s, idle));
    const InputSnapshot held = with(s, {});
    EXPECT_FALSE(map.wentDown("Fire", held, s));
    EXPECT_TRUE(map.held("Fire", held));
    const InputSnapshot up = with(held, {InputEvent::mouseButton(MouseButton::Left, false)});
    EXPECT_TRUE(map.wentUp("Fire", up, held));

    // A tap within one frame is never held, yet it went down (and up).
    const InputSnapshot tap = with(up, {InputEvent::gamepadButton(2, GamepadButton::RightShoulder, true),
                                        InputEvent::gamepadButton(2, GamepadButton::RightShoulder, false)});
    // Fire is not held in up or in tap, so comparing held states would miss the tap; the edges
    // have to come from what was recorded within the frame.
    EXPECT_FALSE(map.held("Fire", tap));
    EXPECT_TRUE(map.wentDown("Fire", tap, up));
    EXPECT_TRUE(map.wentUp("Fire", tap, up));
}

} // namespace
} // namespace engine
