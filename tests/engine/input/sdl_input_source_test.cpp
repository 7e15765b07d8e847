// SDL events as input events, and the source feeding a real SDL event queue,
// with a gamepad that SDL itself opens and reads.
#include <algorithm>

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/sdl_input_source.h"
#include "engine/log/log.h"
#include "tests/support/virtual_pad.h"

namespace engine {
namespace {

std::vector<InputEvent> translate(const SDL_Event& e, SdlEventContext c = {}) {
    std::vector<InputEvent> out;
    translateSdlEvent(e, c, out);
    return out;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlTranslate, KeysAreScancodesAndRepeatsAreDropped) {
    auto out = translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, Key::Escape);
    EXPECT_TRUE(out[0].down);
    EXPECT_TRUE(translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1)).empty());
    out = translate(keyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].down);
}

TEST(SdlTranslate, MousePositionsBecomeDrawablePixelsAndTouchMiceAreDropped) {
    SdlEventContext hiDpi;
    hiDpi.pixelsPerWindowUnit = glm::vec2(2.0f);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 30;
    auto out = translate(e, hiDpi);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEventType::MouseMove);
    EXPECT_EQ(out[0].position, glm::vec2(200, 60));
    EXPECT_EQ(out[1].type, InputEventType::MouseButton);
    EXPECT_TRUE(out[1].down);

    e.button.which = SDL_TOUCH_MOUSEID; // SDL's copy of a touch: the finger event comes on its own
    EXPECT_TRUE(translate(e, hiDpi).empty());

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 10;
    m.motion.y = 20;
    m.motion.xrel = 3;
    m.motion.yrel = -4;
    out = translate(m);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::MouseMove);
    SdlEventContext captured;
    captured.relativeMouse = true;
    out = translate(m, captured);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::MouseLook) << "with the cursor captured motion is look motion";
    EXPECT_EQ(out[0].delta, glm::vec2(3, -4));
}

TEST(SdlTranslate, FingersAreScaledFromNormalisedCoordinates) {
    SdlEventContext c;
    c.drawableSize = glm::vec2(800, 600);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 5;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    auto out = translate(e, c);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::TouchDown);
    EXPECT_EQ(out[0].id, 5);
    EXPECT_EQ(out[0].position, glm::vec2(200, 300));
}

// A 4:3 full-screen window of 960x720 showing a 1920x1080 picture at half
// size between bars 90 pixels high.
TEST(SdlTranslate, PositionsLandInTheGamesPictureWhenItIsScaledToFit) {
    SdlEventContext c;
    c.drawableSize = glm::vec2(960, 720);
    c.pictureOrigin = glm::vec2(0, 90);
    c.pictureScale = glm::vec2(2.0f);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 480;
    e.motion.y = 360;
    auto out = translate(e, c);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].position, glm::vec2(960, 540)) << "the window's centre is the picture's";
    e.motion.x = 0;
    e.motion.y = 90;
    EXPECT_EQ(translate(e, c)[0].position, glm::vec2(0, 0)) << "the picture's corner, below the top bar";
    e.motion.y = 10;
    EXPECT_LT(translate(e, c)[0].position.y, 0.0f) << "on the bar: outside the picture";

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.x = 1.0f;
    f.tfinger.y = 0.5f;
    EXPECT_EQ(translate(f, c)[0].position, glm::vec2(1920, 540));

    c.relativeMouse = true;
    e.motion.xrel = 10;
    e.motion.yrel = -5;
    EXPECT_EQ(translate(e, c)[0].delta, glm::vec2(20, -10)) << "look motion in the picture's pixels too";
}

TEST(SdlTranslate, ControllerAxesAreNormalised) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 2;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32768;
    auto out = translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 2);
    EXPECT_EQ(out[0].control, static_cast<int>(GamepadAxis::LeftY));
    EXPECT_FLOAT_EQ(out[0].value, -1.0f);
    e.caxis.value = 32767;
    EXPECT_FLOAT_EQ(translate(e)[0].value, 1.0f);
}

// The source on SDL's real event queue (no window needed: only the event subsystem).
TEST(SdlInputSource, PolledEventsReachTheSnapshotAndTheListener) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        LogCapture log;
        Input input;
        SdlInputSource source(input, nullptr);
        std::vector<Uint32> heard;
        source.setListener([&](const SDL_Event& e) { heard.push_back(e.type); });

        SDL_Event down = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&quit), 1);
        input.buildFrame(1);
        EXPECT_TRUE(input.keyWentDown(Key::Space));
        EXPECT_NE(std::find(heard.begin(), heard.end(), Uint32(SDL_QUIT)), heard.end())
            << "every polled event is handed on (the window needs quit and resize)";

        // Capturing the cursor is refused here (no window); that is reported once and is not fatal.
        input.setCursorCaptured(true);
        input.buildFrame(2);
        input.buildFrame(3);
        EXPECT_TRUE(input.cursorCaptureRequested());
        EXPECT_FALSE(input.cursorCaptured());
        const auto lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("the cursor cannot be captured") != l.npos; }),
                  1);
        EXPECT_TRUE(input.keyHeld(Key::Space));
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A gamepad end to end: SDL's own controller layer opens a virtual pad (the
// same path a plugged-in pad takes: device added, opened, button and axis
// events), and bound names read its buttons and sticks. SDL's gamepads start
// only when asked for (the program asks before its second frame), once: they
// stop with the source.
TEST(SdlInputSource, AGamepadThatSdlOpensDrivesBoundNames) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        LogCapture log;
        Input input;
        input.map().bind("Jump", InputBinding::pad(GamepadButton::A));
        input.map().bind("Move X", InputBinding::padAxis(GamepadAxis::LeftX));
        SdlInputSource source(input, nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the gamepads started before they were asked for";
        source.openGamepads();
        source.openGamepads();
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);

        support::VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        input.buildFrame(1); // the device arrives and the source opens it as a controller

        ASSERT_TRUE(pad.button(SDL_CONTROLLER_BUTTON_A, true)) << SDL_GetError();
        ASSERT_TRUE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)) << SDL_GetError();
        input.buildFrame(2);
        EXPECT_TRUE(input.held("Jump"));
        EXPECT_TRUE(input.wentDown("Jump"));
        EXPECT_NEAR(input.value("Move X"), 1.0f, 1e-3f);

        ASSERT_TRUE(pad.button(SDL_CONTROLLER_BUTTON_A, false));
        ASSERT_TRUE(pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
        input.buildFrame(3);
        EXPECT_FALSE(input.held("Jump"));
        EXPECT_TRUE(input.wentUp("Jump"));
        EXPECT_NEAR(input.value("Move X"), 0.0f, 1e-3f);

        input.buildFrame(4);
    } // the pad goes before the source: its removal closes the controller the source opened
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "SDL's gamepads outlived the source";
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

} // namespace
} // namespace engine
