#pragma once
// A gamepad for tests that SDL's own controller layer opens: an SDL virtual
// joystick of the game-controller type, attached for the object's lifetime.
// The test owns SDL's joystick and event subsystems (init them first) and
// the event source that turns the pad's arrival into an opened controller.
//
//   support::VirtualPad pad;
//   ASSERT_TRUE(pad.ok()) << SDL_GetError();
//   pad.button(SDL_CONTROLLER_BUTTON_A, true);  // seen at the next poll
#include <SDL.h>

namespace support {

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    bool button(SDL_GameControllerButton b, bool down) { return set(SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0)); }
    bool axis(SDL_GameControllerAxis a, Sint16 value) { return set(SDL_JoystickSetVirtualAxis(joystick_, a, value)); }

private:
    static bool set(int rc) {
        SDL_JoystickUpdate();
        return rc == 0;
    }
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

} // namespace support
