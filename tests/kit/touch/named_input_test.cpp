// The input kit's named inputs from the desktop devices: each name read as
// the kit reads it (held, pressed this frame, released this frame, smoothed
// and raw axes) from the keyboard, the mouse and a gamepad, and the look's
// capture deciding what mouse motion is.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "kit/touch/named_inputs.h"
#include "kit/touch/touch_input.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;
using engine::MouseButton;
using kit::touch::TouchInput;

// Tests put raw device events into input, run a step, and read the result by name from touch. An
// injected event shows in the named inputs after the next step.
class NamedInputTest : public testing::Test {
protected:
    NamedInputTest() : touch(TouchInput::install(world)), input(*world.service<engine::Input>()) {
        // The pad is connected as number 1, the number that every gamepad event below carries.
        input.inject(InputEvent::gamepadConnected(1, "pad"));
        step();
    }
    void step() { world.step(1.0f / 60); }
    // Members are initialised in the order they are declared, so the world must stay above the two
    // references that the constructor takes from it.
    engine::World world;
    TouchInput& touch;
    engine::Input& input;
};

// One way of pressing something, and letting it go.
struct Press {
    const char* what;
    InputEvent down;
    InputEvent up;
};

Press key(Key k) { return {"key", InputEvent::keyEvent(k, true), InputEvent::keyEvent(k, false)}; }
Press mouse(MouseButton b) { return {"mouse", InputEvent::mouseButton(b, true), InputEvent::mouseButton(b, false)}; }
Press pad(GamepadButton b) {
    return {"pad", InputEvent::gamepadButton(1, b, true), InputEvent::gamepadButton(1, b, false)};
}
// An axis has no up event of its own: letting go is the same axis going back to 0.
Press padAxis(GamepadAxis a, float v) {
    return {"pad axis", InputEvent::gamepadAxis(1, a, v), InputEvent::gamepadAxis(1, a, 0)};
}

struct ButtonCase {
    const char* name;
    Press press;
};

TEST_F(NamedInputTest, ButtonsReadHeldPressedAndReleasedFromEveryDevice) {
    // A stick or trigger counts as a button once it is pushed far enough, so 0.8 on the left
    // trigger is Zoom. Pushing a stick up gives negative values, which is why Forward is -1 on
    // LeftY. Escape stands for two names, Pause and Main Menu.
    const ButtonCase cases[] = {
        {"Forward", key(Key::W)},           {"Forward", padAxis(GamepadAxis::LeftY, -1)},
        {"Back", key(Key::S)},              {"Left", key(Key::A)},
        {"Right", padAxis(GamepadAxis::LeftX, 0.9f)},
        {"Fire", mouse(MouseButton::Left)}, {"Fire", padAxis(GamepadAxis::RightTrigger, 1)},
        {"Zoom", mouse(MouseButton::Right)}, {"Zoom", padAxis(GamepadAxis::LeftTrigger, 0.8f)},
        {"Reload", key(Key::R)},            {"Reload", pad(GamepadButton::X)},
        {"Jump", key(Key::Space)},          {"Jump", pad(GamepadButton::A)},
        {"Sprint", key(Key::LeftShift)},    {"Crouch", key(Key::C)},
        {"Prone", key(Key::Z)},             {"Lean Left", key(Key::Q)},
        {"Lean Right", key(Key::E)},        {"Use", key(Key::F)},
        {"Use", pad(GamepadButton::Y)},     {"Toggle Camera", key(Key::V)},
        {"Pause", key(Key::Escape)},        {"Pause", pad(GamepadButton::Start)},
        {"Main Menu", key(Key::Escape)},    {"Select Weapon 1", key(Key::Num1)},
        {"Select Weapon 0", key(Key::Num0)}, {"Select Next Weapon", pad(GamepadButton::RightShoulder)},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " by " + c.press.what);
        // The cases run on one world, so this also shows that the case before left nothing held
        // under this name.
        EXPECT_FALSE(touch.getButton(c.name));
        input.inject(c.press.down);
        step();
        EXPECT_TRUE(touch.getButton(c.name));
        EXPECT_TRUE(touch.getButtonDown(c.name));
        EXPECT_FALSE(touch.getButtonUp(c.name));
        // Nothing is injected for this frame: the button stays held, but the press itself must be
        // over.
        step();
        EXPECT_TRUE(touch.getButton(c.name));
        EXPECT_FALSE(touch.getButtonDown(c.name)) << "pressed only in its first frame";
        input.inject(c.press.up);
        step();
        EXPECT_FALSE(touch.getButton(c.name));
        EXPECT_TRUE(touch.getButtonUp(c.name));
        step();
        EXPECT_FALSE(touch.getButtonUp(c.name)) << "released only in its first frame";
    }
}

TEST_F(NamedInputTest, AKeyTappedWithinOneFrameStillCountsAsPressedAndReleased) {
    // Both events arrive before a single step, so the key is already up when the frame reads it.
    // The press and the release still have to be reported, or a quick tap would be lost.
    input.inject(InputEvent::keyEvent(Key::R, true));
    input.inject(InputEvent::keyEvent(Key::R, false));
    step();
    EXPECT_FALSE(touch.getButton("Reload"));
    EXPECT_TRUE(touch.getButtonDown("Reload"));
    EXPECT_TRUE(touch.getButtonUp("Reload"));
}

TEST_F(NamedInputTest, SmoothedAxesEaseFromKeysAndFollowSticks) {
    input.inject(InputEvent::keyEvent(Key::D, true));
    step();
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Joystick Move X"), 1.0f);
    const float first = touch.getAxis("Joystick Move X");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.2f) << "a key eases in";
    for (int i = 0; i < 30; ++i) step();
    EXPECT_FLOAT_EQ(touch.getAxis("Joystick Move X"), 1.0f) << "and reaches full within half a second";
    // Letting go of D and pressing A fall in the same frame, so the axis has to leave 1 and be at
    // 0 or below after a single step. Easing down from 1 at the rate seen above would still leave
    // it positive.
    input.inject(InputEvent::keyEvent(Key::D, false));
    input.inject(InputEvent::keyEvent(Key::A, true));
    step();
    EXPECT_LE(touch.getAxis("Joystick Move X"), 0.0f) << "a reversal drops straight through 0";
    input.inject(InputEvent::keyEvent(Key::A, false));
    // The stick's up is negative and the named axis counts up as positive, so -0.6 reads as 0.6.
    // The value is neither eased nor rescaled for the dead zone.
    input.inject(InputEvent::gamepadAxis(1, GamepadAxis::RightY, -0.6f));
    step();
    EXPECT_NEAR(touch.getAxis("Joystick Look Y"), 0.6f, 1e-5f) << "a part-way stick is followed as it is (up is +)";
    input.inject(InputEvent::gamepadAxis(1, GamepadAxis::RightY, -0.1f));
    step();
    EXPECT_EQ(touch.getAxisRaw("Joystick Look Y"), 0.0f) << "inside the dead zone";
    // The pause stops the easing but not the device: the raw axis below goes to 1 while the
    // smoothed one stays at 0.
    world.time().timeScale = 0;
    input.inject(InputEvent::keyEvent(Key::W, true));
    step();
    EXPECT_EQ(touch.getAxis("Joystick Move Y"), 0.0f) << "a paused game's smoothed axes hold";
    EXPECT_EQ(touch.getAxisRaw("Joystick Move Y"), 1.0f);
}

TEST_F(NamedInputTest, RawAxesFromTheMouseTriggersAndDpad) {
    input.inject(InputEvent::mouseLook({20, -10}));
    step();
    EXPECT_EQ(touch.getAxisRaw("Mouse X"), 0.0f) << "without the look captured, motion is the pointer's";
    touch.setLookCaptured(true);
    // The request to capture the cursor follows the call at once, with no step between; releasing
    // it at the end works the same way.
    EXPECT_TRUE(input.cursorCaptureRequested());
    input.inject(InputEvent::mouseLook({20, -10}));
    step();
    // Mouse motion is scaled by a tenth, so 20 becomes 2. The vertical axis is also turned round:
    // -10 becomes 1.
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Mouse Y"), 1.0f) << "moving the mouse away from you looks up";
    step();
    EXPECT_EQ(touch.getAxisRaw("Mouse X"), 0.0f) << "motion is per frame";
    input.inject(InputEvent::mouseWheel({0, 2}));
    step();
    // The wheel is scaled by a tenth as well: 2 notches read as 0.2.
    EXPECT_FLOAT_EQ(touch.getAxis("Mouse Scroll Wheel"), 0.2f);
    input.inject(InputEvent::gamepadAxis(1, GamepadAxis::RightTrigger, 0.7f));
    input.inject(InputEvent::gamepadButton(1, GamepadButton::DpadLeft, true));
    step();
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Xbox R Trigger"), 0.7f);
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Xbox Dpad X"), -1.0f);
    touch.setLookCaptured(false);
    EXPECT_FALSE(input.cursorCaptureRequested()) << "a panel or the pause menu releases the mouse";
}

TEST_F(NamedInputTest, EveryNameOfTheKitsTableIsBoundOrComputed) {
    // Goes through the kit's own list, so a name added there without a binding fails here. The two
    // names let through are buttons that may go without a desktop binding.
    for (auto name : kit::touch::buttonNames())
        EXPECT_TRUE(input.map().has(name) || name == "Select Next Grenade" || name == "Toggle Deadzone Aiming")
            << name << " has no desktop binding";
    // The scroll wheel may be missing from the map, since it can be worked out from wheel motion.
    for (auto name : kit::touch::smoothedAxisNames())
        EXPECT_TRUE(input.map().has(name) || name == kit::touch::kMouseScrollWheel) << name;
    // An unknown name is no error: it reads as not held, and as 0 for an axis.
    EXPECT_FALSE(touch.getButton("No Such Input"));
    EXPECT_EQ(touch.getAxis("No Such Input"), 0.0f);
}

} // namespace
