/*
 * Plays a parsed script by injecting its events into Input from a feeder callback. Each call of
 * feed() first sends the button and key releases that have come due, then runs actions from next_
 * onwards until one returns false, which means it must be tried again next frame. Waits and time
 * limits share waiting_ and the waitUntil fields, since only the action at next_ can be waiting. A
 * failure jumps next_ to the end and asks the world to quit, so nothing further is played.
 */
#include "engine/input/replay/replay_player.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

ReplayPlayer::ReplayPlayer(World& world, Input& input, ReplayScript script, ReplayPlayerOptions options)
    : world_(world), script_(std::move(script)), options_(std::move(options)) {
    // The callback holds this, so the player has to stay at one address while it is subscribed.
    // Registering in the body means script_ and options_ are filled before feed() can run.
    feeder_ = input.addFeeder([this](Input& in) { feed(in); });
}

void ReplayPlayer::fail(const ReplayAction& a, const std::string& message) {
    error_ = formatReplayError(options_.source, ReplayError{a.line, message});
    logLine("replay: " + error_);
    // Skipping to the end makes finished() true and stops the loop in feed(). Callers must then
    // return false, or feed() would step next_ past the end.
    next_ = script_.actions.size();
    world_.requestQuit(kReplayFailedExitCode);
}

void ReplayPlayer::ensurePad(Input& input) {
    // Pad actions call this before they inject, so the connection event comes ahead of the first
    // button or axis, and a script may leave out "pad connect".
    if (padConnected_) return;
    padConnected_ = true;
    input.inject(InputEvent::gamepadConnected(kReplayPadId, "replay gamepad"));
}

void ReplayPlayer::feed(Input& input) {
    const std::uint64_t frame = world_.time().frameCount;
    const double now = world_.time().unscaledTime;
    // Releases go in before new actions, so in "press A", "wait 1 frame", "press A" the first key
    // comes up before it goes down again in the same frame. i stays put after an erase because the
    // next entry has moved into its place, which also keeps the releases in order.
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].frame <= frame) {
            input.inject(pending_[i].event);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    while (next_ < script_.actions.size()) {
        if (!run(script_.actions[next_], input, frame, now)) return;
        // Cleared before moving on, so the next action starts its own wait instead of inheriting a
        // deadline that has passed.
        waiting_ = false;
        ++next_;
    }
}

namespace {
bool movesThePointer(ReplayOp op) {
    return op == ReplayOp::Click || op == ReplayOp::MouseMove || op == ReplayOp::MouseDown ||
           op == ReplayOp::MouseUp || op == ReplayOp::MouseClick;
}

const char* whyNot(const WidgetLookup& w) {
    switch (w.status) {
    case WidgetLookup::Status::Missing: return "no shown object has that name";
    case WidgetLookup::Status::Hidden: return "it is not on screen";
    case WidgetLookup::Status::NotInteractable: return "its button is not interactable";
    case WidgetLookup::Status::Covered: return "another widget covers it";
    case WidgetLookup::Status::Ready: break;
    }
    return "it is ready";
}

std::string withDetail(std::string message, const WidgetLookup& w) {
    if (!w.detail.empty()) message += " (" + w.detail + ")";
    return message;
}
} // namespace

bool ReplayPlayer::timedOut(double now) {
    // The limit runs from the first frame the action could not be done. First tried at 2.0 s with
    // a limit of 10 s, it runs out at 12.0 s. The small tolerance absorbs rounding in the summed
    // frame times, which could otherwise cost an extra frame.
    if (!waiting_) {
        waiting_ = true;
        waitUntilTime_ = now + options_.clickTimeout;
    }
    return now + 1e-9 >= waitUntilTime_;
}

bool ReplayPlayer::click(const ReplayAction& a, Input& input, std::uint64_t frame, double now) {
    // The widget is looked up again on every try, so one that moves while the script waits is
    // clicked where it is now.
    const WidgetLookup w = options_.locator(a.target);
    if (w.status != WidgetLookup::Status::Ready) {
        if (timedOut(now))
            fail(a, withDetail("cannot click '" + a.target + "' within " +
                                   std::to_string(static_cast<int>(options_.clickTimeout)) + " s: " + whyNot(w),
                               w));
        return false;
    }
    input.inject(InputEvent::mouseMove(w.point));
    input.inject(InputEvent::mouseButton(MouseButton::Left, true));
    // Clicked in frame 100, the button goes down in 100 and up in 101, and the next pointer action
    // may run from 102.
    pending_.push_back(Pending{InputEvent::mouseButton(MouseButton::Left, false), frame + 1});
    pointerFreeAt_ = frame + 2;
    return true;
}

// Looks at the widget afresh each frame and passes as soon as the condition holds, so the time
// limit matters only while it does not. The text in seen is prepared for the failure message and
// describes the last look.
bool ReplayPlayer::check(const ReplayAction& a, double now) {
    const WidgetLookup w = options_.locator(a.target);
    bool holds = false;
    std::string seen;
    switch (a.check) {
    case ReplayCheck::Text:
        holds = w.shown() && w.hasText && w.text == a.text;
        seen = !w.shown()   ? std::string("it is not shown: ") + whyNot(w)
               : !w.hasText ? "it shows no text"
                            : "it reads \"" + w.text + "\"";
        break;
    case ReplayCheck::Shown:
        holds = w.shown();
        seen = whyNot(w);
        break;
    case ReplayCheck::Hidden:
        holds = !w.shown();
        seen = "it is on screen";
        break;
    case ReplayCheck::Usable:
        holds = w.status == WidgetLookup::Status::Ready;
        seen = whyNot(w);
        break;
    case ReplayCheck::Unusable:
        // A widget that is not shown does not count as unusable; it has to be on screen and still
        // not ready for a click.
        holds = w.shown() && w.status != WidgetLookup::Status::Ready;
        seen = w.shown() ? "it can be clicked" : std::string("it is not shown: ") + whyNot(w);
        break;
    }
    if (holds) return true;
    if (timedOut(now)) {
        // Indexed by the value of ReplayCheck, so the order here must follow that enum. The first
        // entry is blank because a text check builds its own wording.
        static const char* const expected[] = {"", "shown", "hidden", "usable", "unusable"};
        const std::string want = a.check == ReplayCheck::Text
                                     ? "did not read \"" + a.text + "\""
                                     : std::string("was not ") + expected[static_cast<int>(a.check)];
        fail(a, withDetail("check failed: '" + a.target + "' " + want + " within " +
                               std::to_string(static_cast<int>(options_.clickTimeout)) + " s: " + seen,
                           a.check == ReplayCheck::Hidden ? WidgetLookup{} : w));
    }
    return false;
}

bool ReplayPlayer::run(const ReplayAction& a, Input& input, std::uint64_t frame, double now) {
    // For actions that go down now and come up by themselves; feed() sends the stored event one
    // frame later.
    const auto releaseNextFrame = [&](InputEvent e) { pending_.push_back(Pending{std::move(e), frame + 1}); };
    // A click holds the pointer until the frame after its release: moved on at
    // once, the press would be seen at the next position, and the first lost.
    if (movesThePointer(a.op) && frame < pointerFreeAt_) return false;
    switch (a.op) {
    case ReplayOp::WaitFrames:
        if (!waiting_) {
            waiting_ = true;
            // Reached in frame 10, "wait 3 frames" lets the script go on in frame 13. A wait of 0
            // frames is over at once.
            waitUntilFrame_ = frame + a.frames;
        }
        return frame >= waitUntilFrame_;
    case ReplayOp::WaitSeconds:
        if (!waiting_) {
            waiting_ = true;
            waitUntilTime_ = now + a.seconds;
        }
        return now + 1e-9 >= waitUntilTime_;
    case ReplayOp::Click:
    case ReplayOp::Check:
        // Without a locator no amount of waiting can help, so this fails immediately instead of
        // using up the time limit.
        if (!options_.locator) {
            fail(a, std::string(a.op == ReplayOp::Click ? "clicking" : "checking") +
                        " a widget by name needs the user interface, and this run has none");
            return false;
        }
        return a.op == ReplayOp::Click ? click(a, input, frame, now) : check(a, now);
    case ReplayOp::KeyPress:
        input.inject(InputEvent::keyEvent(a.key, true));
        releaseNextFrame(InputEvent::keyEvent(a.key, false));
        return true;
    case ReplayOp::KeyHold: input.inject(InputEvent::keyEvent(a.key, true)); return true;
    case ReplayOp::KeyRelease: input.inject(InputEvent::keyEvent(a.key, false)); return true;
    case ReplayOp::MouseMove: input.inject(InputEvent::mouseMove(a.position)); return true;
    case ReplayOp::MouseDown:
    case ReplayOp::MouseUp:
        // The move goes first so that the button changes at the script's position and not where
        // the pointer was left.
        input.inject(InputEvent::mouseMove(a.position));
        input.inject(InputEvent::mouseButton(a.button, a.op == ReplayOp::MouseDown));
        return true;
    case ReplayOp::MouseClick:
        input.inject(InputEvent::mouseMove(a.position));
        input.inject(InputEvent::mouseButton(a.button, true));
        releaseNextFrame(InputEvent::mouseButton(a.button, false));
        pointerFreeAt_ = frame + 2;
        return true;
    case ReplayOp::MouseWheel: input.inject(InputEvent::mouseWheel(a.delta)); return true;
    case ReplayOp::MouseLook: input.inject(InputEvent::mouseLook(a.delta)); return true;
    case ReplayOp::TouchDown: input.inject(InputEvent::touch(InputEventType::TouchDown, a.finger, a.position)); return true;
    case ReplayOp::TouchMove: input.inject(InputEvent::touch(InputEventType::TouchMove, a.finger, a.position)); return true;
    case ReplayOp::TouchUp: input.inject(InputEvent::touch(InputEventType::TouchUp, a.finger, a.position)); return true;
    case ReplayOp::PadConnect: ensurePad(input); return true;
    case ReplayOp::PadDisconnect:
        // A disconnect with no pad connected injects nothing. Clearing the flag lets a later pad
        // action connect it again.
        if (padConnected_) input.inject(InputEvent::gamepadDisconnected(kReplayPadId));
        padConnected_ = false;
        return true;
    case ReplayOp::PadPress:
        ensurePad(input);
        input.inject(InputEvent::gamepadButton(kReplayPadId, static_cast<GamepadButton>(a.control), true));
        releaseNextFrame(InputEvent::gamepadButton(kReplayPadId, static_cast<GamepadButton>(a.control), false));
        return true;
    case ReplayOp::PadHold:
    case ReplayOp::PadRelease:
        ensurePad(input);
        input.inject(InputEvent::gamepadButton(kReplayPadId, static_cast<GamepadButton>(a.control),
                                               a.op == ReplayOp::PadHold));
        return true;
    case ReplayOp::PadAxis:
        ensurePad(input);
        input.inject(InputEvent::gamepadAxis(kReplayPadId, static_cast<GamepadAxis>(a.control), a.value));
        return true;
    case ReplayOp::Quit:
        logLine("replay: " + options_.source + ":" + std::to_string(a.line) + ": quit");
        // This only asks for the end: actions that follow with no wait between still run in this
        // same feed.
        world_.requestQuit(a.exitCode);
        return true;
    }
    return true;
}

} // namespace engine
