/*
 * Turns one frame's key, pad and stick input into a single request, noting which keys and buttons
 * asked so that they can be consumed afterwards. Keys are read first, then the connected pads,
 * then the first pad's left stick, and the first direction found wins. The latch is the only state
 * carried between frames, so the caller passes the same one each time.
 */
#include "engine/ui/focus_keys.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<FocusMove> StickLatch::update(glm::vec2 stick) {
    const float x = std::fabs(stick.x), y = std::fabs(stick.y);
    std::optional<FocusMove> now;
    if (std::max(x, y) > 0.5f) {
        // SDL's stick y grows downwards, as the screen's does.
        if (y >= x) now = stick.y > 0 ? FocusMove::Down : FocusMove::Up;
        else now = stick.x > 0 ? FocusMove::Right : FocusMove::Left;
    } else if (std::max(x, y) >= 1.0f / 3.0f) {
        // A stick wavering 0.52, 0.45, 0.52 therefore moves the focus once, not twice.
        return std::nullopt; // between the two marks: hold whatever was held
    }
    // Under a third, `now` is empty and clears held_, ready for the next push. Swinging straight
    // from right to down differs from held_ and moves at once.
    if (now == held_) return std::nullopt;
    held_ = now;
    return now;
}

FocusRequest readFocusRequest(const InputSnapshot& s, StickLatch& stick) {
    FocusRequest r;
    const auto key = [&](Key k) {
        if (!s.keyWentDown(k)) return false;
        r.keys.push_back(k);
        return true;
    };
    // A direction that loses here is still in the request's sources, so it is consumed with the
    // winner.
    const auto move = [&](FocusMove m) {
        if (!r.move) r.move = m;
    };
    if (key(Key::Tab)) {
        if (s.keyHeld(Key::LeftShift) || s.keyHeld(Key::RightShift)) r.previous = true;
        else r.next = true;
    }
    // Both Enters are read before the ||, which would otherwise skip recording the second.
    const bool mainEnter = key(Key::Return);
    const bool keypadEnter = key(Key::KeypadEnter);
    const bool enter = mainEnter || keypadEnter;
    const bool space = key(Key::Space);
    if (key(Key::Up)) move(FocusMove::Up);
    if (key(Key::Down)) move(FocusMove::Down);
    if (key(Key::Left)) move(FocusMove::Left);
    if (key(Key::Right)) move(FocusMove::Right);
    r.press = enter || space;
    r.pressDefault = enter;

    const GamepadState* first = s.firstGamepad();
    for (const GamepadState& pad : s.gamepads) {
        if (!pad.connected) continue;
        const auto button = [&](GamepadButton b) {
            if (!pad.button(b).wentDown) return false;
            r.padButtons.emplace_back(pad.id, b);
            return true;
        };
        if (button(GamepadButton::A)) r.press = r.pressDefault = true;
        if (button(GamepadButton::DpadUp)) move(FocusMove::Up);
        if (button(GamepadButton::DpadDown)) move(FocusMove::Down);
        if (button(GamepadButton::DpadLeft)) move(FocusMove::Left);
        if (button(GamepadButton::DpadRight)) move(FocusMove::Right);
    }
    const glm::vec2 leftStick =
        first ? glm::vec2(first->axis(GamepadAxis::LeftX), first->axis(GamepadAxis::LeftY)) : glm::vec2(0.0f);
    // The latch is updated even when a key has already chosen the move; with no pad, the zero
    // stick clears it.
    if (const auto pushed = stick.update(leftStick)) move(*pushed);
    return r;
}

void consumeFocusSources(Input& input, const FocusRequest& request) {
    for (Key k : request.keys) input.consumeKey(k);
    for (const auto& [pad, b] : request.padButtons) input.consumeGamepadButton(pad, b);
}

} // namespace engine
