#pragma once
// The replay script: a plain-text list of timed input actions, one a line,
// read by --replay FILE and written by --record FILE. The format is described
// with examples in docs/replay.md; in short:
//
//   # a comment (also after an action, following a space)
//   wait 30 frames | wait 1.5s
//   click PlayBtn | click "Canvas/Menu Panel/Play"
//   check CoinsText text "1000" | check BuyBtn shown|hidden|usable|unusable
//   press Escape | hold W [DURATION] | release W
//   mouse move X Y | mouse down|up|click X Y [left|right|middle|x1|x2]
//   mouse wheel DX DY | mouse look DX DY
//   touch down|move|up FINGER X Y
//   pad connect | pad disconnect | pad press|hold|release BUTTON | pad axis AXIS VALUE
//   quit [CODE]
//
// Parsing is pure (no world, no files): every bad line is reported with its
// line number, and a script with any error should not be played.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/key.h"

namespace engine {

enum class ReplayOp : std::uint8_t {
    WaitFrames, WaitSeconds, Click, Check,
    KeyPress, KeyHold, KeyRelease,
    MouseMove, MouseDown, MouseUp, MouseClick, MouseWheel, MouseLook,
    TouchDown, TouchMove, TouchUp,
    PadConnect, PadDisconnect, PadPress, PadHold, PadRelease, PadAxis,
    Quit,
};

// What a "check" line asserts about a widget.
enum class ReplayCheck : std::uint8_t { Text, Shown, Hidden, Usable, Unusable };

struct ReplayAction {
    ReplayOp op = ReplayOp::WaitFrames;
    int line = 0;                // 1-based line of the script it came from
    std::uint64_t frames = 0;    // WaitFrames
    double seconds = 0;          // WaitSeconds
    std::string target;          // Click, Check: object name or path
    ReplayCheck check = ReplayCheck::Shown;
    std::string text;            // Check Text: what the widget must read
    Key key = Key::Unknown;
    MouseButton button = MouseButton::Left;
    glm::vec2 position{0.0f};    // mouse and touch positions, in drawable pixels
    glm::vec2 delta{0.0f};       // wheel and look
    int finger = 0;
    int control = 0;             // GamepadButton or GamepadAxis
    float value = 0;             // PadAxis
    int exitCode = 0;            // Quit
};

struct ReplayError {
    int line = 0;
    std::string message;
};

struct ReplayScript {
    std::vector<ReplayAction> actions;
    std::vector<ReplayError> errors;
    bool ok() const { return errors.empty(); }
};

// "hold KEY DURATION" becomes hold, wait, release.
ReplayScript parseReplayScript(std::string_view text);
// One line of the script for an action (no wait folding), as the recorder writes it.
std::string formatReplayAction(const ReplayAction& action);
// "FILE:LINE: message"
std::string formatReplayError(std::string_view source, const ReplayError& error);

} // namespace engine
