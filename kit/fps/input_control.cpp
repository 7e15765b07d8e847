/*
 * Copies named buttons and axes into plain fields, one snapshot per frame. reader() chooses the
 * source: the one set by setReader(), else an adapter over the world's input kit, else a silent
 * one. refresh() does the sampling and uses the frame count to run once, so all callers within a
 * frame see the same values.
 */
#include "kit/fps/input_control.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "kit/touch/touch_input.h"

namespace kit::fps {

namespace {

// The input kit behind the reader interface: the default source.
class TouchReader final : public NamedInputReader {
public:
    explicit TouchReader(const touch::TouchInput& t) : t_(t) {}
    bool held(std::string_view n) const override { return t_.getButton(n); }
    bool pressed(std::string_view n) const override { return t_.getButtonDown(n); }
    bool released(std::string_view n) const override { return t_.getButtonUp(n); }
    float axis(std::string_view n) const override { return t_.getAxis(n); }
    float axisRaw(std::string_view n) const override { return t_.getAxisRaw(n); }

private:
    // Borrowed, not owned: the input kit has to outlive this adapter.
    const touch::TouchInput& t_;
};

// A world without an input kit (a logic test): nothing is ever pressed.
class Silence final : public NamedInputReader {
public:
    bool held(std::string_view) const override { return false; }
    bool pressed(std::string_view) const override { return false; }
    bool released(std::string_view) const override { return false; }
    float axis(std::string_view) const override { return 0; }
    float axisRaw(std::string_view) const override { return 0; }
};

// The index is the number reported in selectWeaponPress, so the order matters.
const char* const kWeaponNames[10] = {"Select Weapon 0", "Select Weapon 1", "Select Weapon 2", "Select Weapon 3",
                                      "Select Weapon 4", "Select Weapon 5", "Select Weapon 6", "Select Weapon 7",
                                      "Select Weapon 8", "Select Weapon 9"};

} // namespace

void InputControl::describe(engine::TypeBuilder<InputControl>& t) {
    t.field("lookSensitivity", &InputControl::lookSensitivity).field("stickLookSpeed", &InputControl::stickLookSpeed);
}

// Never returns null, which refresh() relies on when it dereferences the result. Passing null to
// setReader() goes back to the default source.
const NamedInputReader* InputControl::reader() const {
    if (reader_) return reader_;
    static const Silence silence;
    touch::TouchInput* t = world().service<touch::TouchInput>();
    if (!t) return &silence;
    // Made once and kept, bound to the input kit found on that call.
    if (!touchReader_) touchReader_ = std::make_unique<TouchReader>(*t);
    return touchReader_.get();
}

void InputControl::refresh() {
    const std::uint64_t frame = world().time().frameCount;
    if (frame == sampledFrame_) return;
    sampledFrame_ = frame;
    const NamedInputReader& in = *reader();

    // Movement: the smoothed stick axes, or the direction buttons where they say more.
    moveX = in.axis("Joystick Move X");
    moveY = in.axis("Joystick Move Y");
    // A held button lifts a weak stick to full: 0.2 becomes 1, while 0.7 stays as it is. With
    // opposite buttons held the later check wins, so Left beats Right and Back beats Forward.
    if (in.held("Right") && moveX < 0.5f) moveX = std::max(moveX, 1.0f);
    if (in.held("Left") && moveX > -0.5f) moveX = std::min(moveX, -1.0f);
    if (in.held("Forward") && moveY < 0.5f) moveY = std::max(moveY, 1.0f);
    if (in.held("Back") && moveY > -0.5f) moveY = std::min(moveY, -1.0f);

    const float dt = world().time().unscaledDeltaTime;
    // The mouse value is used as it comes, while the stick is a rate and needs the frame time. The
    // 60 makes full stick add stickLookSpeed per frame at 60 frames per second and twice that at
    // 30, before sensitivity. Unscaled time keeps the stick's speed the same when the game is
    // slowed.
    lookX = (in.axisRaw("Mouse X") + in.axis("Joystick Look X") * stickLookSpeed * dt * 60.0f) * lookSensitivity;
    lookY = (in.axisRaw("Mouse Y") + in.axis("Joystick Look Y") * stickLookSpeed * dt * 60.0f) * lookSensitivity;
    scroll = in.axis("Mouse Scroll Wheel");

    fireHold = in.held("Fire");
    firePress = in.pressed("Fire");
    zoomHold = in.held("Zoom");
    zoomPress = in.pressed("Zoom");
    reloadPress = in.pressed("Reload");
    fireModePress = in.pressed("Fire Mode");
    meleePress = in.pressed("Melee Attack");
    jumpHold = in.held("Jump");
    jumpPress = in.pressed("Jump");
    crouchHold = in.held("Crouch");
    proneHold = in.held("Prone");
    sprintHold = in.held("Sprint");
    leanLeftHold = in.held("Lean Left");
    leanRightHold = in.held("Lean Right");
    useHold = in.held("Use");
    usePress = in.pressed("Use");
    useRelease = in.released("Use");
    toggleCameraHold = in.held("Toggle Camera");
    toggleCameraDown = in.pressed("Toggle Camera");
    grenadeHold = in.held("Throw Grenade");
    selectGrenadePress = in.pressed("Select Next Grenade");
    flashlightPress = in.pressed("Toggle Flashlight");
    holsterPress = in.pressed("Holster Weapon");
    dropPress = in.pressed("Drop Weapon");
    bulletTimePress = in.pressed("Bullet Time");
    deadzonePress = in.pressed("Toggle Deadzone Aiming");
    helpPress = in.pressed("Help");
    menuPress = in.pressed("Main Menu");
    pausePress = in.pressed("Pause");
    selectNextPress = in.pressed("Select Next Weapon");
    selectPreviousPress = in.pressed("Select Previous Weapon");
    // Cleared on each sample so an old choice does not linger. The loop runs to the end, so with 2
    // and 5 pressed together 5 wins.
    selectWeaponPress = -1;
    for (int i = 0; i < 10; ++i)
        if (in.pressed(kWeaponNames[i])) selectWeaponPress = i;
    dpadX = in.axis("Xbox Dpad X");
    dpadY = in.axis("Xbox Dpad Y");
    triggerRight = in.axisRaw("Xbox R Trigger");
    triggerLeft = in.axisRaw("Xbox L Trigger");
}

} // namespace kit::fps
