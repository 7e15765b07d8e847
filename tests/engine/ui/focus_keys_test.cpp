// The focus moved and pressed by the keypad's Enter and by a gamepad (d-pad,
// left stick, A) as by the keyboard, and a key the interface acted on hidden
// from the rest of the frame's readers, while a key it had no use for is not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/sdl_input_source.h"
#include "tests/engine/ui/ui_test_world.h"
#include "tests/support/virtual_pad.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;
using engine::testing::UiWorld;

constexpr int kPad = 7;

// Three buttons in a row; Middle can be made the panel's default.
struct Row {
    // Each Row has its own world and input, so focus, held keys and click counts start afresh with
    // every Row.
    UiWorld ui;
    engine::Button* buttons[3] = {};
    int clicks[3] = {};
    Row() {
        engine::GameObject& c = ui.canvas();
        const char* names[] = {"Left", "Middle", "Right"};
        for (int i = 0; i < 3; ++i) {
            buttons[i] = &ui.button(names[i], c, {-400.0f + 400.0f * i, 0}, {200, 100});
            // The listener keeps the address of this Row, so a Row must stay where it was built: a
            // copy's buttons would still count into the original.
            buttons[i]->addListener([this, i] { ++clicks[i]; });
        }
        // The pad is connected and one frame run here, so tests can send pad events at once and
        // never start on the world's first frame.
        ui.input->inject(InputEvent::gamepadConnected(kPad, "pad"));
        ui.step();
    }
    std::string focused() const { return ui.ui->focused() ? ui.ui->focused()->gameObject().name() : "(none)"; }
    int totalClicks() const { return clicks[0] + clicks[1] + clicks[2]; }
    // Down and up go into separate frames, so a tap costs two steps and the key is seen held in
    // the first.
    void tap(const InputEvent& down, const InputEvent& up) {
        ui.input->inject(down);
        ui.step();
        ui.input->inject(up);
        ui.step();
    }
    void key(Key k) { tap(InputEvent::keyEvent(k, true), InputEvent::keyEvent(k, false)); }
    void pad(GamepadButton b) { tap(InputEvent::gamepadButton(kPad, b, true), InputEvent::gamepadButton(kPad, b, false)); }
    // Both axes are injected before the single step, so they are read as one position. Unlike
    // tap(), nothing returns to rest: the stick stays there until the next call.
    void stick(float x, float y) {
        ui.input->inject(InputEvent::gamepadAxis(kPad, GamepadAxis::LeftX, x));
        ui.input->inject(InputEvent::gamepadAxis(kPad, GamepadAxis::LeftY, y));
        ui.step();
    }
};

// Steps of one path build on each other: `clicksAfter` is the running total since the path's Row
// was made, not the clicks of this step.
struct Step {
    const char* what;
    std::function<void(Row&)> act;
    std::string focusAfter;
    int clicksAfter; // on the focused button (or the default), all told
};

TEST(FocusKeys, AGamepadAndTheKeypadMoveAndPressTheFocusAsTheKeyboardDoes) {
    // The stick path shows that one push gives one move. 0.9 focuses Left, and 0.95 and 0.4 count
    // as the same push; a return to 0 allows 0.8 to move on to Middle. Going straight from 0.8 to
    // -0.8 is a new push without a rest, and moves back to Left.
    const std::vector<std::vector<Step>> paths = {
        {{"d-pad right from nothing takes the first", [](Row& r) { r.pad(GamepadButton::DpadRight); }, "Left", 0},
         {"d-pad right", [](Row& r) { r.pad(GamepadButton::DpadRight); }, "Middle", 0},
         {"d-pad left", [](Row& r) { r.pad(GamepadButton::DpadLeft); }, "Left", 0},
         {"A presses the focused one", [](Row& r) { r.pad(GamepadButton::A); }, "Left", 1}},
        {{"Tab", [](Row& r) { r.key(Key::Tab); }, "Left", 0},
         {"keypad Enter presses", [](Row& r) { r.key(Key::KeypadEnter); }, "Left", 1}},
        {{"stick pushed right takes the first", [](Row& r) { r.stick(0.9f, 0); }, "Left", 0},
         {"held there: no second move", [](Row& r) { r.stick(0.95f, 0.1f); }, "Left", 0},
         {"eased to 0.4: still the same push", [](Row& r) { r.stick(0.4f, 0); }, "Left", 0},
         {"back to rest, pushed again", [](Row& r) { r.stick(0, 0); r.stick(0.8f, 0); }, "Middle", 0},
         {"pushed left without resting between", [](Row& r) { r.stick(-0.8f, 0); }, "Left", 0}},
    };
    for (size_t p = 0; p < paths.size(); ++p) {
        Row r;
        for (const Step& s : paths[p]) {
            SCOPED_TRACE(std::string("path ") + std::to_string(p) + ": " + s.what);
            s.act(r);
            EXPECT_EQ(r.focused(), s.focusAfter);
            EXPECT_EQ(r.totalClicks(), s.clicksAfter);
        }
    }
}

TEST(FocusKeys, WithNothingFocusedTheKeypadEnterAndAPressTheDefaultButSpaceDoesNot) {
    const struct {
        const char* what;
        std::function<void(Row&)> act;
        int defaultClicks;
    } cases[] = {
        {"keypad Enter", [](Row& r) { r.key(Key::KeypadEnter); }, 1},
        {"pad A", [](Row& r) { r.pad(GamepadButton::A); }, 1},
        {"Space", [](Row& r) { r.key(Key::Space); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row r;
        // Middle is the default rather than Left, so a press that merely fell to the first button
        // would show up in the other counts.
        r.buttons[1]->isDefault = true;
        c.act(r);
        EXPECT_EQ(r.clicks[1], c.defaultClicks);
        EXPECT_EQ(r.clicks[0] + r.clicks[2], 0);
    }
}

// What the game's input reads in the frame the interface took a key, and
// while that key stays held.
TEST(FocusKeys, AKeyThatMovedOrPressedTheFocusReadsAsReleasedUntilItIsPressedAgain) {
    // The first half is the control: the same Space key with no focus reaches the game in full,
    // down, held and up. Only the focus gained by Tab changes the outcome in the second half.
    Row r;
    engine::Input& in = *r.ui.input;
    in.inject(InputEvent::keyEvent(Key::Space, true));
    r.ui.step();
    EXPECT_TRUE(in.keyWentDown(Key::Space)) << "with nothing focused Space is the game's";
    EXPECT_TRUE(in.keyHeld(Key::Space));
    in.inject(InputEvent::keyEvent(Key::Space, false));
    r.ui.step();
    EXPECT_TRUE(in.keyWentUp(Key::Space));
    EXPECT_EQ(r.totalClicks(), 0);

    r.key(Key::Tab);
    // An assertion that stops the test, since the click expected below is counted on Left.
    ASSERT_EQ(r.focused(), "Left");
    in.inject(InputEvent::keyEvent(Key::Space, true));
    r.ui.step();
    // The click is counted while Space is still down: a key presses on its way down, whereas a
    // pointer press completes on release.
    EXPECT_EQ(r.clicks[0], 1);
    EXPECT_FALSE(in.keyWentDown(Key::Space)) << "the press was the interface's";
    EXPECT_FALSE(in.keyHeld(Key::Space));
    // No new events are injected, so these frames test that the key stays hidden merely by being
    // held.
    r.ui.step(3);
    EXPECT_FALSE(in.keyHeld(Key::Space)) << "held on, it stays the interface's";
    in.inject(InputEvent::keyEvent(Key::Space, false));
    r.ui.step();
    EXPECT_FALSE(in.keyWentUp(Key::Space)) << "nor is its release the game's";

    in.inject(InputEvent::gamepadButton(kPad, GamepadButton::DpadRight, true));
    r.ui.step();
    EXPECT_EQ(r.focused(), "Middle");
    const engine::GamepadState* pad = in.snapshot().gamepad(kPad);
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->button(GamepadButton::DpadRight).held) << "a pad's button is consumed as a key is";
}

TEST(FocusKeys, WhileTheCursorIsCapturedForLookingTheWidgetsTakeNoKeys) {
    Row r;
    // Gives Return something to press; without a default, no clicks would prove nothing about that
    // key.
    r.buttons[1]->isDefault = true;
    engine::Input& in = *r.ui.input;
    in.setCursorCaptured(true);
    for (Key k : {Key::Tab, Key::Up, Key::Right, Key::Return, Key::Space}) {
        SCOPED_TRACE(engine::keyName(k));
        in.inject(InputEvent::keyEvent(k, true));
        r.ui.step();
        // Checked before the release is injected, because going down is reported for one frame
        // only.
        EXPECT_TRUE(in.keyWentDown(k)) << "the game reads it";
        in.inject(InputEvent::keyEvent(k, false));
        r.ui.step();
    }
    EXPECT_EQ(r.focused(), "(none)");
    EXPECT_EQ(r.totalClicks(), 0);
    in.setCursorCaptured(false);
    // With nothing focused, the first move lands on the default, Middle; with no default it would
    // take Left, as the d-pad path above shows.
    r.key(Key::Right);
    EXPECT_EQ(r.focused(), "Middle") << "released, the keys move the focus again";
}

// The same through SDL's own controller layer, as a plugged-in pad arrives:
// a virtual pad's d-pad and A reach the focus through the real event source.
TEST(FocusKeys, APadThatSdlOpensMovesAndPressesTheFocus) {
    // The inner block makes the pad, the source and the Row go away, in that order, before the
    // subsystems are shut down; the source refers to the Row's input and so must not outlive it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        Row r;
        engine::SdlInputSource source(*r.ui.input, nullptr);
        // Called before the virtual pad exists, so the pad has to be picked up as a device that
        // arrives later.
        source.openGamepads(); // as the program does before its second frame
        support::VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        r.ui.step(); // the device arrives and the source opens it as a controller
        const auto tap = [&](SDL_GameControllerButton b) {
            pad.button(b, true);
            r.ui.step();
            pad.button(b, false);
            r.ui.step();
        };
        tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        // The first tap takes Left from no focus and the second moves to Middle, which is why A is
        // counted on button 1.
        tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        EXPECT_EQ(r.focused(), "Middle");
        tap(SDL_CONTROLLER_BUTTON_A);
        EXPECT_EQ(r.clicks[1], 1);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

} // namespace
