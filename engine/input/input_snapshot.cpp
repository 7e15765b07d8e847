/*
 * Builds each frame's input state from the last one and the events that arrived since. The
 * carry-over step copies what lasts, such as held buttons, positions and axes, and leaves out
 * edges and motion; the events are then applied one by one, so their order decides the result. The
 * lookups at the end search the finished snapshot. No state is kept outside the arguments.
 */
#include "engine/input/input_snapshot.h"

#include <algorithm>

namespace engine {

namespace {

void clearEdges(ButtonEdges& b) { b.wentDown = b.wentUp = false; }

// Only a real change makes an edge, so a repeated down or a stray up does nothing. Down then up in
// one frame leaves held false with both edges set.
void press(ButtonEdges& b, bool down) {
    if (down && !b.held) {
        b.held = true;
        b.wentDown = true;
    } else if (!down && b.held) {
        b.held = false;
        b.wentUp = true;
    }
}

// Finds the finger or adds it. The reference is good only until the next finger is added, which
// may move the list.
TouchPoint& touchFor(InputSnapshot& s, int id) {
    for (TouchPoint& t : s.touches)
        if (t.id == id) return t;
    s.touches.push_back(TouchPoint{id});
    return s.touches.back();
}

GamepadState& padFor(InputSnapshot& s, int id) {
    for (GamepadState& g : s.gamepads)
        if (g.id == id) return g;
    // Input from a pad whose arrival was not seen (it was there before the source started).
    GamepadState g;
    g.id = id;
    g.connectedThisFrame = true;
    s.gamepads.push_back(std::move(g));
    return s.gamepads.back();
}

void apply(InputSnapshot& s, const InputEvent& e) {
    switch (e.type) {
    case InputEventType::Key: {
        const auto i = static_cast<size_t>(e.key);
        if (i == 0 || i >= kKeyCount) break;
        if (e.down && !s.keysHeld.test(i)) {
            s.keysHeld.set(i);
            s.keysWentDown.set(i);
        } else if (!e.down && s.keysHeld.test(i)) {
            s.keysHeld.reset(i);
            s.keysWentUp.set(i);
        }
        break;
    }
    case InputEventType::MouseMove:
        // The first sighting only sets the position, otherwise the pointer would seem to jump from
        // the origin. Later moves add up: from x 10 to 13 to 17 gives a delta of 7.
        if (s.mouseKnown) s.mouseDelta += e.position - s.mousePosition;
        s.mousePosition = e.position;
        s.mouseKnown = true;
        break;
    case InputEventType::MouseLook: s.mouseDelta += e.delta; break;
    case InputEventType::MouseButton: {
        const int b = static_cast<int>(e.button);
        if (b < kMouseButtonCount) press(s.mouseButtons[b], e.down);
        break;
    }
    case InputEventType::MouseWheel: s.wheel += e.delta; break;
    case InputEventType::TouchDown: {
        TouchPoint& t = touchFor(s, e.id);
        t.position = e.position;
        t.began = true;
        // A finger id lifted and put down again within the frame reuses its entry; left as ended,
        // it would be dropped from the next snapshot.
        t.ended = false;
        break;
    }
    case InputEventType::TouchMove: {
        TouchPoint& t = touchFor(s, e.id);
        t.delta += e.position - t.position;
        t.position = e.position;
        break;
    }
    case InputEventType::TouchUp: {
        TouchPoint& t = touchFor(s, e.id);
        t.delta += e.position - t.position;
        t.position = e.position;
        t.ended = true;
        break;
    }
    case InputEventType::GamepadConnected: {
        GamepadState& g = padFor(s, e.id);
        g.name = e.text;
        g.connected = true;
        g.connectedThisFrame = true;
        break;
    }
    case InputEventType::GamepadDisconnected:
        for (GamepadState& g : s.gamepads)
            if (g.id == e.id) {
                g.connected = false;
                // Releasing through press gives each held button its up edge, so whoever waits for
                // a release sees one even though the pad is gone.
                for (ButtonEdges& b : g.buttons) press(b, false);
                g.axes.fill(0.0f);
            }
        break;
    case InputEventType::GamepadButton:
        // The range is tested before padFor runs, so an event with a bad control cannot add a pad.
        if (e.control >= 0 && e.control < kGamepadButtonCount) press(padFor(s, e.id).buttons[e.control], e.down);
        break;
    case InputEventType::GamepadAxis:
        if (e.control >= 0 && e.control < kGamepadAxisCount)
            padFor(s, e.id).axes[e.control] = std::clamp(e.value, -1.0f, 1.0f);
        break;
    }
}

} // namespace

const TouchPoint* InputSnapshot::touch(int id) const {
    for (const TouchPoint& t : touches)
        if (t.id == id) return &t;
    return nullptr;
}

const GamepadState* InputSnapshot::gamepad(int id) const {
    for (const GamepadState& g : gamepads)
        if (g.id == id) return &g;
    return nullptr;
}

// Skips a pad that went away this frame, which a lookup by id still returns.
const GamepadState* InputSnapshot::firstGamepad() const {
    for (const GamepadState& g : gamepads)
        if (g.connected) return &g;
    return nullptr;
}

InputSnapshot nextSnapshot(const InputSnapshot& previous, std::span<const InputEvent> events, std::uint64_t frame) {
    InputSnapshot s;
    s.frame = frame;
    // Only the held bits are copied; the key edges, mouse motion and wheel start empty in the new
    // snapshot.
    s.keysHeld = previous.keysHeld;
    s.mouseKnown = previous.mouseKnown;
    s.mousePosition = previous.mousePosition;
    s.mouseButtons = previous.mouseButtons;
    for (ButtonEdges& b : s.mouseButtons) clearEdges(b);
    // Rebuilding the point from id and position alone resets its motion and began flag. Fingers
    // that ended were listed for their one frame and are dropped here.
    for (const TouchPoint& t : previous.touches)
        if (!t.ended) s.touches.push_back(TouchPoint{t.id, t.position});
    for (const GamepadState& g : previous.gamepads) {
        if (!g.connected) continue;
        // The copy keeps the axes, so a stick held still without new events keeps its value.
        GamepadState kept = g;
        kept.connectedThisFrame = false;
        for (ButtonEdges& b : kept.buttons) clearEdges(b);
        s.gamepads.push_back(std::move(kept));
    }
    s.events.assign(events.begin(), events.end());
    for (const InputEvent& e : events) apply(s, e);
    return s;
}

} // namespace engine
