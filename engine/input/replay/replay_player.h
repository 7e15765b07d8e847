#pragma once
// Plays a checked replay script into the Input service, as a feeder: each
// frame, before the snapshot is built, it injects the events of every action
// that is due, up to the next wait. So a replayed key or click reaches the
// game exactly as a real one would, in the same phase of the frame.
//
// Timing: actions with no wait between them happen in the same frame. "wait N
// frames" puts the next action N frames later; "wait S s" at the first frame
// whose unscaled time has advanced S seconds (so pausing the game does not
// stall a script). "press" and the "click" forms go down in one frame and up
// in the next; a mouse action after a click waits for the frame after the
// button came up, so two clicks in a row are two presses, not one. "click
// NAME" waits up to `clickTimeout` seconds for the widget to be shown, usable
// and not covered by another widget, then clicks the centre of its rect.
// "check NAME ..." waits as long for the widget to read a text or to be shown,
// hidden, usable or not.
//
// A failure while playing (a widget that never became clickable, a check
// that never held) logs
// "replay: SOURCE:LINE: message" and asks the world to quit with
// kReplayFailedExitCode. Callers must not play a script that has errors.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/replay/replay_script.h"
#include "engine/input/widget_lookup.h"

namespace engine {

class World;

constexpr int kReplayFailedExitCode = 3;
// The gamepad id the replay's "pad" actions use (far from SDL's instance ids).
constexpr int kReplayPadId = 1 << 20;

struct ReplayPlayerOptions {
    std::string source = "replay"; // the file name, for messages
    double clickTimeout = 10.0;    // seconds of unscaled time, for clicks and checks
    WidgetLocator locator;         // needed by "click NAME" and "check NAME"
};

class ReplayPlayer {
public:
    ReplayPlayer(World& world, Input& input, ReplayScript script, ReplayPlayerOptions options);

    bool finished() const { return next_ >= script_.actions.size(); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    size_t actionsDone() const { return next_; }

private:
    struct Pending {
        InputEvent event;
        std::uint64_t frame;
    };
    void feed(Input& input);
    // Runs the action at next_; false when it must wait for a later frame.
    bool run(const ReplayAction& a, Input& input, std::uint64_t frame, double now);
    bool click(const ReplayAction& a, Input& input, std::uint64_t frame, double now);
    bool check(const ReplayAction& a, double now);
    // Starts the action's time limit the first time; true once it has run out.
    bool timedOut(double now);
    void fail(const ReplayAction& a, const std::string& message);
    void ensurePad(Input& input);

    World& world_;
    ReplayScript script_;
    ReplayPlayerOptions options_;
    InputSubscription feeder_;
    size_t next_ = 0;
    bool waiting_ = false;         // the action at next_ has started waiting
    std::uint64_t waitUntilFrame_ = 0;
    double waitUntilTime_ = 0;
    std::vector<Pending> pending_; // releases due in a later frame
    std::uint64_t pointerFreeAt_ = 0; // the first frame after the last click's release
    bool padConnected_ = false;
    std::string error_;
};

} // namespace engine
