#pragma once
// The keys and gamepad controls that move and press the user interface's
// keyboard focus, read from one frame's input:
//   Tab, Shift+Tab                         the next / previous button in reading order
//   the arrows, a gamepad's d-pad, or its  the nearest button that way; a stick
//   left stick pushed past half way        moves once per push, as a key press does
//   Enter, keypad Enter, Space, pad A      press the focused button; with none
//                                          focused, all but Space press the shown default
// Reading only: the UI system (ui_system.h) decides what a request does, and
// when it moved the focus or pressed a button it hands the keys and pad
// buttons that asked to consumeFocusSources(), so the game's own action on the
// same key (Space jumps, the arrows walk) does not fire as well.
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"
#include "engine/ui/keyboard_focus.h"

namespace engine {

struct FocusRequest {
    bool next = false;
    bool previous = false;
    bool press = false;        // the focused button, if any
    bool pressDefault = false; // with nothing focused, the default button
    std::optional<FocusMove> move;
    // What asked, to be consumed when the request is served.
    std::vector<Key> keys;
    std::vector<std::pair<int, GamepadButton>> padButtons;

    bool any() const { return next || previous || press || move.has_value(); }
};

// Remembers which way a stick is pushed, so holding it there moves the focus
// once; it must come back under a third of the way before it moves again.
class StickLatch {
public:
    std::optional<FocusMove> update(glm::vec2 stick);
    void reset() { held_.reset(); }

private:
    std::optional<FocusMove> held_;
};

FocusRequest readFocusRequest(const InputSnapshot& snapshot, StickLatch& stick);

// The request's keys and pad buttons read as released from now until they
// are let go (Input::consumeKey, Input::consumeGamepadButton).
void consumeFocusSources(Input& input, const FocusRequest& request);

} // namespace engine
