/*
 * Turns SDL's event queue into input events and injects them into the Input service. The
 * constructor registers poll() as a feeder; each poll first settles the cursor capture, then
 * measures the window, then drains the queue. Controller arrivals and removals go to
 * handleController(), which opens and closes devices, while the rest pass through
 * translateSdlEvent(), which depends only on its arguments. Capture state decides whether mouse
 * motion becomes look or move events, so it has to be settled before the first event is
 * translated.
 */
#include "engine/input/sdl_input_source.h"

#include <algorithm>

#include <SDL.h>

#include "engine/log/log.h"

namespace engine {

namespace {

glm::vec2 toPicture(glm::vec2 drawable, const SdlEventContext& c) { return (drawable - c.pictureOrigin) * c.pictureScale; }

// Window units become drawable pixels first, because the picture origin is measured in those. With
// 2 pixels per unit, origin 40 and scale 0.5, window x 100 becomes 200, then (200 - 40) * 0.5 =
// 80.
glm::vec2 toPixels(int x, int y, const SdlEventContext& c) {
    return toPicture(glm::vec2(static_cast<float>(x), static_cast<float>(y)) * c.pixelsPerWindowUnit, c);
}

std::optional<MouseButton> fromSdlButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::X1;
    case SDL_BUTTON_X2: return MouseButton::X2;
    default: return std::nullopt;
    }
}

// The 16-bit range is lopsided, so each side has its own divisor: -32768 gives exactly -1 and
// 32767 exactly 1, with no clamping needed.
float axisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

} // namespace

// Appends to out without clearing it, so the caller empties it between events. One SDL event may
// add nothing, one event or, for a mouse button, two.
void translateSdlEvent(const SDL_Event& e, const SdlEventContext& c, std::vector<InputEvent>& out) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) return; // held keys stay held; repeats are for text entry
        out.push_back(InputEvent::keyEvent(static_cast<Key>(e.key.keysym.scancode), e.type == SDL_KEYDOWN));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // Look motion is a difference between positions, so it is scaled like a position but the
        // picture origin is not subtracted.
        if (c.relativeMouse)
            out.push_back(InputEvent::mouseLook(glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)) *
                                                c.pixelsPerWindowUnit * c.pictureScale));
        else
            out.push_back(InputEvent::mouseMove(toPixels(e.motion.x, e.motion.y, c)));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        const auto b = fromSdlButton(e.button.button);
        if (!b) return;
        // A move goes out ahead of the button so that the press or release happens at its own
        // position, even if no motion event came before it. While captured there is no meaningful
        // cursor position, so only the button is sent.
        if (!c.relativeMouse) out.push_back(InputEvent::mouseMove(toPixels(e.button.x, e.button.y, c)));
        out.push_back(InputEvent::mouseButton(*b, e.type == SDL_MOUSEBUTTONDOWN));
        return;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
        glm::vec2 d(e.wheel.preciseX, e.wheel.preciseY);
        // SDL marks a wheel whose values are reversed by the system's scroll setting; negating
        // them gives the same sign for the same direction on both kinds.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
        out.push_back(InputEvent::mouseWheel(d));
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const InputEventType phase = e.type == SDL_FINGERDOWN   ? InputEventType::TouchDown
                                     : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                              : InputEventType::TouchMove;
        // Finger ids are 64-bit and arbitrary; the low bits are unique enough among fingers down at once.
        const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // drawable size rather than by pixels per window unit: (0.5, 0.5) on 1280 by 720 is (640,
        // 360) before the picture mapping.
        out.push_back(InputEvent::touch(phase, id, toPicture(glm::vec2(e.tfinger.x, e.tfinger.y) * c.drawableSize, c)));
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // The range check comes before the cast, so a button number beyond the engine's enum is
        // dropped instead of becoming an invalid value.
        if (e.cbutton.button < kGamepadButtonCount)
            out.push_back(InputEvent::gamepadButton(e.cbutton.which, static_cast<GamepadButton>(e.cbutton.button),
                                                    e.type == SDL_CONTROLLERBUTTONDOWN));
        return;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < kGamepadAxisCount)
            out.push_back(InputEvent::gamepadAxis(e.caxis.which, static_cast<GamepadAxis>(e.caxis.axis),
                                                  axisValue(e.caxis.value)));
        return;
    default: return;
    }
}

SdlInputSource::SdlInputSource(Input& input, SDL_Window* window) : window_(window) {
    feeder_ = input.addFeeder([this](Input& in) { poll(in); });
}

void SdlInputSource::openGamepads() {
    if (gamepadsAsked_) return;
    // Set before the attempt, so a failed start is logged once and not tried again.
    gamepadsAsked_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllerSubsystem_ = true;
    else
        logLine(std::string("input: no gamepad support (") + SDL_GetError() + "); keyboard, mouse and touch still work");
}

SdlInputSource::~SdlInputSource() {
    if (captureApplied_) SDL_SetRelativeMouseMode(SDL_FALSE);
    // Controllers must be closed while their subsystem is still running, so this loop comes before
    // SDL_QuitSubSystem.
    for (void* gc : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(gc));
    controllers_.clear();
    if (controllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::handleController(const SDL_Event& e, Input& input) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // For an arrival, which is a device index, good only for opening. The instance id read
        // below is what later button, axis and removal events carry, so that is the id injected.
        SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
        if (!gc) {
            logLine(std::string("input: cannot open the gamepad that was plugged in: ") + SDL_GetError());
            return;
        }
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
        if (std::find(controllers_.begin(), controllers_.end(), gc) == controllers_.end()) controllers_.push_back(gc);
        const char* name = SDL_GameControllerName(gc);
        input.inject(InputEvent::gamepadConnected(id, name ? name : "gamepad"));
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        const int id = e.cdevice.which; // an instance id for removals
        for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
            auto* gc = static_cast<SDL_GameController*>(*it);
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) == id) {
                SDL_GameControllerClose(gc);
                // Erasing invalidates the iterator, so the loop has to stop here. The disconnect
                // below is injected whether or not a match was found.
                controllers_.erase(it);
                break;
            }
        }
        input.inject(InputEvent::gamepadDisconnected(id));
    }
}

void SdlInputSource::applyCapture(Input& input) {
    const bool want = input.cursorCaptureRequested();
    if (want == captureApplied_) return;
    // Records the request, not the outcome: after a refusal the next poll sees no change and does
    // not ask SDL again, and motion is still translated as look. Input is told the real outcome
    // through setCursorCaptureActive().
    captureApplied_ = want;
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0) {
        input.setCursorCaptureActive(want);
        return;
    }
    input.setCursorCaptureActive(false);
    if (want && !captureRefusalLogged_) {
        captureRefusalLogged_ = true;
        logLine(std::string("input: the cursor cannot be captured here (") + SDL_GetError() +
                "); mouse look still follows motion");
    }
}

void SdlInputSource::poll(Input& input) {
    applyCapture(input);
    SdlEventContext c;
    c.relativeMouse = captureApplied_;
    c.pictureOrigin = pictureOrigin_;
    c.pictureScale = pictureScale_;
    if (window_) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // Without a usable drawable size the window size stands in, which makes the ratio 1. If
        // any size is still zero, the context keeps its defaults and the division is avoided.
        if (dw <= 0 || dh <= 0) SDL_GetWindowSize(window_, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            c.pixelsPerWindowUnit = glm::vec2(float(dw) / float(ww), float(dh) / float(wh));
            c.drawableSize = glm::vec2(float(dw), float(dh));
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
            handleController(e, input);
        } else {
            scratch_.clear();
            translateSdlEvent(e, c, scratch_);
            for (InputEvent& ev : scratch_) input.inject(std::move(ev));
        }
        // The listener gets every polled event, controller ones included, after its input events
        // have been injected.
        if (listener_) listener_(e);
    }
}

} // namespace engine
