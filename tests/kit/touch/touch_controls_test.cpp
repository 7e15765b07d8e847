// The on-screen controls: a button held by a finger or the mouse (not by the
// mouse while the look is captured), a stick's axes and direction buttons
// from a finger's offset, keeping its finger outside its rect, a look pad's
// drag, a hidden panel releasing its names, and the controls drawn only to
// a player who can press them.
#include <gtest/gtest.h>

#include "kit/touch/touch_controls.h"
#include "kit/touch/touch_controls_panel.h"
#include "kit/touch/touch_input.h"
#include "tests/engine/ui/ui_test_world.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using kit::touch::TouchButton;
using kit::touch::TouchInput;
using kit::touch::TouchLookPad;
using kit::touch::TouchStick;

// Drives an on-screen button, a stick and a look pad the way a device would: events are injected
// into the UI world's input, a step lets the widgets and the named inputs take them in, and the
// results are read back as names such as "Fire" or "Forward". The fixture builds one panel holding
// the three widgets and keeps their centres as targets for fingers and mouse. Down and up edges
// are read right after the step that makes them, so an extra step in between would lose them.
// Tests share nothing, since gtest builds a new fixture for each.
class ControlsTest : public testing::Test {
protected:
    ControlsTest() : touch(TouchInput::install(ui.world)) {
        kit::touch::registerTouchComponents(ui.world.types());
        engine::GameObject& canvas = ui.canvas();
        panel = &ui.widget("Controls", canvas, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        fireObject = &ui.widget("FireBtn", *panel, {0.5f, 0.5f}, {700, -300}, {200, 200});
        fireObject->addComponent<engine::Image>();
        fire = fireObject->addComponent<TouchButton>();
        fire->buttonName = "Fire";
        engine::GameObject& stickObject = ui.widget("Stick", *panel, {0.5f, 0.5f}, {-700, -300}, {300, 300});
        stick = stickObject.addComponent<TouchStick>();
        engine::GameObject& padObject = ui.widget("LookPad", *panel, {0.5f, 0.5f}, {400, 200}, {600, 400});
        look = padObject.addComponent<TouchLookPad>();
        // The centres below are read only after the world has run a frame with all three widgets
        // in place.
        ui.step();
        fireCentre = ui.rectOf(*fireObject).center();
        stickCentre = ui.rectOf(stickObject).center();
        lookCentre = ui.rectOf(padObject).center();
    }
    // Injecting alone is not enough: a ui.step() has to follow before the result is read. A down,
    // its moves and its up must carry the same id, because a control follows one finger.
    void finger(InputEventType phase, int id, glm::vec2 p) { ui.input->inject(InputEvent::touch(phase, id, p)); }

    // Must stay declared before touch: members are built in declaration order, and the constructor
    // hands ui.world to TouchInput::install to get that reference.
    engine::testing::UiWorld ui;
    TouchInput& touch;
    engine::GameObject* panel = nullptr;
    engine::GameObject* fireObject = nullptr;
    TouchButton* fire = nullptr;
    TouchStick* stick = nullptr;
    TouchLookPad* look = nullptr;
    glm::vec2 fireCentre, stickCentre, lookCentre;
};

TEST_F(ControlsTest, AButtonIsHeldByAFingerAndByTheMouseUnlessTheLookIsCaptured) {
    finger(InputEventType::TouchDown, 3, fireCentre);
    ui.step();
    EXPECT_TRUE(touch.getButton("Fire"));
    EXPECT_TRUE(touch.getButtonDown("Fire")) << "the same frame the finger lands";
    finger(InputEventType::TouchUp, 3, fireCentre);
    ui.step();
    EXPECT_FALSE(touch.getButton("Fire"));
    EXPECT_TRUE(touch.getButtonUp("Fire"));

    ui.moveTo(fireCentre);
    ui.mouse(true);
    ui.step();
    EXPECT_TRUE(touch.getButton("Fire")) << "the mouse presses on-screen controls on the desktop";
    // The button is let go and stepped before the capture begins, so the press further down is a
    // new one and not a leftover of this one.
    ui.mouse(false);
    ui.step();
    touch.setLookCaptured(true);
    ui.step();
    ui.moveTo(fireCentre + glm::vec2(300, 0)); // off the button: only the bound mouse button fires now
    ui.mouse(true);
    ui.step();
    EXPECT_TRUE(touch.getButton("Fire")) << "the left button itself is bound to Fire";
    // The name and the widget are asked separately: getButton can be true through the mouse
    // binding alone, while held() tells whether this widget is pressed.
    EXPECT_FALSE(fire->held()) << "a captured mouse presses no on-screen control";
}

TEST_F(ControlsTest, AStickGivesAxesAndDirectionsAndKeepsItsFinger) {
    finger(InputEventType::TouchDown, 1, stickCentre);
    ui.step();
    EXPECT_EQ(stick->value(), glm::vec2(0.0f));
    // Offsets are given in halves of the laid-out rect, so that one half is exactly full
    // deflection whatever size the stick has on screen.
    const float half = ui.rectOf(stick->gameObject()).size().x / 2;
    // Screen y grows downward, so the offset of minus one half is upward, and the axis flips it to
    // +1.
    finger(InputEventType::TouchMove, 1, stickCentre + glm::vec2(0, -half)); // pushed fully up
    ui.step();
    EXPECT_NEAR(touch.getAxisRaw("Joystick Move Y"), 1.0f, 1e-4f);
    EXPECT_TRUE(touch.getButton("Forward"));
    EXPECT_FALSE(touch.getButton("Back"));
    // Three halves to the left is three times full deflection; clamped to length 1 it reads X =
    // -1. The point is well outside the rect, so the value also shows that the stick goes on
    // following finger 1.
    finger(InputEventType::TouchMove, 1, stickCentre + glm::vec2(-3 * half, 0)); // far outside, to the left
    ui.step();
    EXPECT_NEAR(touch.getAxisRaw("Joystick Move X"), -1.0f, 1e-4f) << "clamped to the unit circle, finger kept";
    EXPECT_TRUE(touch.getButton("Left"));
    finger(InputEventType::TouchUp, 1, stickCentre);
    ui.step();
    EXPECT_EQ(touch.getAxisRaw("Joystick Move X"), 0.0f);
    EXPECT_FALSE(touch.getButton("Left"));
    // A finger that lands outside does not grab the stick when it slides in.
    finger(InputEventType::TouchDown, 2, stickCentre + glm::vec2(0, -3 * half));
    ui.step();
    // Finger 2 is now inside the rect, where a stick that had grabbed it would report a push to
    // the right. Zero shows that only the landing point decides who holds the stick.
    finger(InputEventType::TouchMove, 2, stickCentre + glm::vec2(half / 2, 0));
    ui.step();
    EXPECT_EQ(touch.getAxisRaw("Joystick Move X"), 0.0f);
}

TEST_F(ControlsTest, ALookPadReportsTheDragAsLookMotion) {
    // Landing sets the point the drag is measured from and gives no motion itself, hence the zero
    // before the move.
    finger(InputEventType::TouchDown, 5, lookCentre);
    ui.step();
    EXPECT_EQ(touch.getAxisRaw("Mouse X"), 0.0f);
    finger(InputEventType::TouchMove, 5, lookCentre + glm::vec2(30, 10));
    ui.step();
    // The drag is scaled by 0.1 and y is flipped: 30 to the right gives 3.0, and 10 down gives
    // -1.0.
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(touch.getAxisRaw("Mouse Y"), -1.0f) << "dragging down looks down";
}

TEST_F(ControlsTest, HidingThePanelReleasesItsNames) {
    finger(InputEventType::TouchDown, 3, fireCentre);
    ui.step();
    ASSERT_TRUE(touch.getButton("Fire"));
    // Finger 3 is never lifted in this test, so the release edge checked below can come only from
    // the panel being hidden.
    panel->setActive(false); // the pause menu takes the controls away
    ui.step();
    EXPECT_FALSE(touch.getButton("Fire"));
    EXPECT_TRUE(touch.getButtonUp("Fire"));
    panel->setActive(true);
    ui.step();
    EXPECT_TRUE(touch.getButton("Fire")) << "a finger still down on it holds it again once shown";
}

TEST_F(ControlsTest, TheControlsDrawOnlyWhileAFingerOrAFreeMouseCanPressThem) {
    auto* drawn = panel->addComponent<kit::touch::TouchControlsPanel>();
    engine::Image* fireImage = fireObject->getComponent<engine::Image>();
    struct Case {
        const char* what;
        bool lookCaptured;
        bool fingerFirst;
        bool shown;
    };
    // Run in order: once a finger has been seen the controls stay.
    const Case cases[] = {
        {"the mouse is a pointer: it can press them", false, false, true},
        {"the desktop player looks with the mouse: nothing can press them", true, false, false},
        {"a finger touches the screen", true, true, true},
        {"the finger lifts: a touch player still needs them", true, false, true},
    };
    // State carries over from row to row, so the order matters: rows two and four have the same
    // input settings, a captured look and no new finger, yet differ in the result because row
    // three showed a finger in between.
    for (const Case& c : cases) {
        touch.setLookCaptured(c.lookCaptured);
        if (c.fingerFirst) finger(InputEventType::TouchDown, 7, fireCentre);
        // Two frames run before the checks, so a change noticed in the first has a second one to
        // reach the images.
        ui.step();
        ui.step();
        EXPECT_EQ(drawn->shown(), c.shown) << c.what;
        EXPECT_EQ(fireImage->enabled(), c.shown) << c.what;
        if (c.fingerFirst) {
            EXPECT_TRUE(fire->held()) << "the touch that shows the controls also presses the one under it";
            // The lift is only injected here; the next row's first step takes it in, which is how
            // that row comes to test a lifted finger.
            finger(InputEventType::TouchUp, 7, fireCentre);
        }
    }
}

TEST_F(ControlsTest, HiddenControlsComeBackDrawnWithTheirPanel) {
    auto* drawn = panel->addComponent<kit::touch::TouchControlsPanel>();
    touch.setLookCaptured(true);
    ui.step();
    ASSERT_FALSE(fireObject->getComponent<engine::Image>()->enabled());
    drawn->alwaysShow = true;
    panel->setActive(false);
    panel->setActive(true);
    // No step runs between setActive(true) and this check, so alwaysShow has to be applied while
    // the panel is being enabled; waiting for the next update would leave a frame without
    // controls.
    EXPECT_TRUE(fireObject->getComponent<engine::Image>()->enabled()) << "applied again as soon as it is enabled";
}

// The game's named inputs and the interface's keys: Space jumps and the arrows
// walk unless a widget took them (a focused pause button pressed by Space);
// while the look is captured, no widget takes them at all.
TEST_F(ControlsTest, AKeyTheInterfaceTookNeverReachesTheNamedInputs) {
    engine::Button& pause = ui.button("PauseBtn", ui.canvas("Hud"), {800, 450}, {120, 120});
    int paused = 0;
    pause.addListener([&] { ++paused; });
    // Each helper steps once after its key event, so the caller can read the down edge at once.
    // Every down is paired with an up, or the next press of that key would not be a new one.
    const auto down = [&](engine::Key k) {
        ui.input->inject(InputEvent::keyEvent(k, true));
        ui.step();
    };
    const auto up = [&](engine::Key k) {
        ui.input->inject(InputEvent::keyEvent(k, false));
        ui.step();
    };
    ui.step();

    down(engine::Key::Space);
    EXPECT_TRUE(touch.getButtonDown("Jump")) << "nothing focused: Space is the jump";
    up(engine::Key::Space);

    down(engine::Key::Tab);
    up(engine::Key::Tab);
    // The Space check that follows means something only if the button really has the focus, so the
    // test stops here otherwise.
    ASSERT_EQ(ui.ui->focused(), &pause);
    down(engine::Key::Space);
    EXPECT_EQ(paused, 1);
    EXPECT_FALSE(touch.getButtonDown("Jump"));
    EXPECT_FALSE(touch.getButton("Jump"));
    up(engine::Key::Space);
    down(engine::Key::Up);
    EXPECT_FALSE(touch.getButton("Forward")) << "an arrow that moved the focus does not walk";
    up(engine::Key::Up);

    touch.setLookCaptured(true);
    down(engine::Key::Space);
    EXPECT_TRUE(touch.getButtonDown("Jump"));
    up(engine::Key::Space);
    down(engine::Key::Up);
    EXPECT_TRUE(touch.getButton("Forward"));
    up(engine::Key::Up);
    // The count was 1 before the capture; had the button taken the second Space too, it would be
    // 2.
    EXPECT_EQ(paused, 1) << "the focused pause button took no key while looking";
}

} // namespace
