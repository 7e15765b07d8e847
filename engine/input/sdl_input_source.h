#pragma once
// Feeds the Input service from SDL's event queue: keyboard, mouse, touch and
// game controllers. It is the one place that polls SDL events while it lives;
// every polled event is also handed to the listener (the window uses it to
// see quit and resize).
//
//   engine::SdlInputSource source(input, window.sdlWindow());
//   source.setListener([&](const SDL_Event& e) { window.handleEvent(e); });
//
// Owns: SDL's game-controller subsystem (started by openGamepads(), stopped on
// destruction) and the controllers it opened. Mouse positions are converted from window
// coordinates to drawable pixels, then to the game's picture's pixels when it
// is drawn at another size and scaled to fit; mouse events SDL makes up from touches are
// dropped (the touch events themselves arrive). Relative mouse mode follows
// Input::setCursorCaptured(); when SDL refuses it one line is logged and
// motion still arrives as look deltas.
//
// Callers must not: poll SDL events elsewhere while a source exists, or use it
// on another thread than the one that created the window.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct SdlEventContext {
    glm::vec2 pixelsPerWindowUnit{1.0f}; // drawable size / window size
    glm::vec2 drawableSize{1280.0f, 720.0f};
    bool relativeMouse = false;          // motion is look motion (cursor captured)
    // Where the game's picture sits in the drawable when it is drawn at its
    // own size and scaled to fit (a full-screen window): its top-left corner
    // in drawable pixels, and game pixels per drawable pixel.
    glm::vec2 pictureOrigin{0.0f};
    glm::vec2 pictureScale{1.0f};
};

// The input events one SDL event stands for (none for events input does not use).
// Controller arrival and removal are handled by the source, which opens devices.
void translateSdlEvent(const SDL_Event& event, const SdlEventContext& context, std::vector<InputEvent>& out);

class SdlInputSource {
public:
    // window may be null (events are still read; positions are taken as pixels).
    SdlInputSource(Input& input, SDL_Window* window);
    ~SdlInputSource();
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // Starts SDL's game-controller subsystem, once: the gamepads already
    // plugged in arrive as connections at the next poll, like any plugged in
    // later. Until then keyboard, mouse and touch arrive alone. The program
    // asks before its second frame: starting the subsystem (SDL's controller
    // database, the device scan) held the first back by over a millisecond.
    void openGamepads();
    void setListener(std::function<void(const SDL_Event&)> listener) { listener_ = std::move(listener); }
    // The game's picture inside the window (SdlEventContext::pictureOrigin and
    // pictureScale): positions then arrive in the picture's pixels.
    void setPicture(glm::vec2 origin, glm::vec2 scale) {
        pictureOrigin_ = origin;
        pictureScale_ = scale;
    }

private:
    void poll(Input& input);
    void handleController(const SDL_Event& e, Input& input);
    void applyCapture(Input& input);

    SDL_Window* window_;
    InputSubscription feeder_;
    std::function<void(const SDL_Event&)> listener_;
    std::vector<void*> controllers_; // SDL_GameController*
    bool controllerSubsystem_ = false;
    bool gamepadsAsked_ = false;
    bool captureApplied_ = false;
    bool captureRefusalLogged_ = false;
    std::vector<InputEvent> scratch_;
    glm::vec2 pictureOrigin_{0.0f};
    glm::vec2 pictureScale_{1.0f};
};

} // namespace engine
