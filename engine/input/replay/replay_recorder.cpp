/*
 * Turns each input snapshot into script lines as the game runs. An observer on Input calls
 * observe() with a snapshot; if it holds events, the frames passed since the last written ones
 * become a wait line, and each event is mapped to a ReplayAction and written with
 * formatReplayAction(). The pointer position is followed event by event, because button lines
 * carry a position.
 */
#include "engine/input/replay/replay_recorder.h"

#include "engine/input/replay/replay_script.h"
#include "engine/log/log.h"

namespace engine {

ReplayRecorder::ReplayRecorder(Input& input, const std::string& path) : path_(path), out_(path, std::ios::trunc) {
    if (!out_) {
        logLine("record: cannot write the recording to " + path);
        // Leaves before subscribing, so a recorder that could not open its file never receives a
        // snapshot.
        return;
    }
    ok_ = true;
    out_ << "# Recorded input. Play it back with: reedwater --replay " << path << "\n";
    out_.flush();
    observer_ = input.addObserver([this](const InputSnapshot& s) { observe(s); });
}

void ReplayRecorder::write(const std::string& line) {
    out_ << line << "\n";
    ++lines_;
}

void ReplayRecorder::observe(const InputSnapshot& s) {
    if (!started_) {
        started_ = true;
        // Waits are counted from the first snapshot seen: if that is frame 5 and the first input
        // comes in frame 8, the script opens with "wait 3 frames".
        lastFrame_ = s.frame;
    }
    // lastFrame_ is left alone here, so idle frames add up into one wait. After input in frame 10
    // and then in frame 14, the line is "wait 4 frames".
    if (s.events.empty()) {
        pointer_ = s.mousePosition;
        pointerKnown_ = s.mouseKnown;
        return;
    }
    if (s.frame > lastFrame_) {
        ReplayAction w;
        w.op = ReplayOp::WaitFrames;
        w.frames = s.frame - lastFrame_;
        write(formatReplayAction(w));
    }
    lastFrame_ = s.frame;

    for (size_t i = 0; i < s.events.size(); ++i) {
        const InputEvent& e = s.events[i];
        ReplayAction a;
        switch (e.type) {
        case InputEventType::Key:
            // Written as hold and release, not press, because a press would bring the key up by
            // itself one frame later.
            a.op = e.down ? ReplayOp::KeyHold : ReplayOp::KeyRelease;
            a.key = e.key;
            break;
        case InputEventType::MouseMove: {
            pointer_ = e.position;
            pointerKnown_ = true;
            // A move straight before a button is carried by the button's line.
            const bool nextIsButton =
                i + 1 < s.events.size() && s.events[i + 1].type == InputEventType::MouseButton;
            // Skips the write as well: a move to 10 20 followed by a left press leaves just "mouse
            // down 10 20".
            if (nextIsButton) continue;
            a.op = ReplayOp::MouseMove;
            a.position = e.position;
            break;
        }
        case InputEventType::MouseButton:
            a.op = e.down ? ReplayOp::MouseDown : ReplayOp::MouseUp;
            a.button = e.button;
            // Where the pointer was when the button changed (replaying moves it there first).
            a.position = pointerKnown_ ? pointer_ : s.mousePosition;
            break;
        case InputEventType::MouseWheel:
            a.op = ReplayOp::MouseWheel;
            a.delta = e.delta;
            break;
        case InputEventType::MouseLook:
            a.op = ReplayOp::MouseLook;
            a.delta = e.delta;
            break;
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            a.op = e.type == InputEventType::TouchDown ? ReplayOp::TouchDown
                   : e.type == InputEventType::TouchUp ? ReplayOp::TouchUp
                                                       : ReplayOp::TouchMove;
            a.finger = e.id;
            a.position = e.position;
            break;
        case InputEventType::GamepadConnected: a.op = ReplayOp::PadConnect; break;
        case InputEventType::GamepadDisconnected: a.op = ReplayOp::PadDisconnect; break;
        case InputEventType::GamepadButton:
            a.op = e.down ? ReplayOp::PadHold : ReplayOp::PadRelease;
            a.control = e.control;
            break;
        case InputEventType::GamepadAxis:
            a.op = ReplayOp::PadAxis;
            a.control = e.control;
            a.value = e.value;
            break;
        }
        write(formatReplayAction(a));
    }
    // Later frames start from the snapshot's final position, whatever the single events said.
    pointer_ = s.mousePosition;
    pointerKnown_ = s.mouseKnown;
    out_.flush();
}

} // namespace engine
