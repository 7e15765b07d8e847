#pragma once
// The Input service: one snapshot of every device per frame, the same for
// every component in that frame, plus named inputs and the captured cursor.
//
//   engine::Input& input = engine::installInput(world);   // once, before the UI
//   ...in a component:  if (input.backKeyDown()) BackButton();
//
// Feeding: events reach the service only through inject(), either from a
// feeder (the SDL event source, the replay player) that runs at the start of
// each frame's Input phase, or from a test between frames. Events injected
// during a frame belong to the next frame's snapshot. Observers (the recorder,
// the UI's press handling) see each snapshot right after it is built.
//
// Feeders and observers are subscriptions: keep the returned handle; dropping
// it ends the subscription, so either side may be destroyed first.
//
// Callers must not: call buildFrame() themselves in a running world (the Input
// phase does it), or change input from inside an observer other than by inject().
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/input/input_snapshot.h"

namespace engine {

class World;

using InputSubscription = std::shared_ptr<void>;

class Input {
public:
    // ---- this frame ----
    const InputSnapshot& snapshot() const { return now_; }
    const InputSnapshot& previous() const { return previous_; }
    bool keyHeld(Key k) const { return now_.keyHeld(k); }
    bool keyWentDown(Key k) const { return now_.keyWentDown(k); }
    bool keyWentUp(Key k) const { return now_.keyWentUp(k); }
    bool backKeyDown() const { return now_.backKeyDown(); }
    glm::vec2 mousePosition() const { return now_.mousePosition; }
    glm::vec2 mouseDelta() const { return now_.mouseDelta; }
    glm::vec2 mouseWheel() const { return now_.wheel; }
    const ButtonEdges& mouseButton(MouseButton b) const { return now_.mouseButton(b); }

    // ---- consumed controls ----
    // A key the user interface acted on (it moved the keyboard focus or
    // pressed a button) is the interface's: from the call on it reads as
    // released, in the rest of this frame and in later ones until it is let go
    // and pressed again, so the game's own action on it does not fire as well.
    // The same for a gamepad's button, and for a mouse button whose release
    // clicked a widget (a quick click, down and up in one frame, would
    // otherwise also reach the game as a press: the click on "resume" firing
    // the gun). Unknown keys and pads are ignored.
    void consumeKey(Key k);
    void consumeGamepadButton(int padId, GamepadButton b);
    void consumeMouseButton(MouseButton b);

    // ---- named inputs ----
    InputMap& map() { return map_; }
    float value(std::string_view name) const { return map_.value(name, now_); }
    bool held(std::string_view name) const { return map_.held(name, now_); }
    bool wentDown(std::string_view name) const { return map_.wentDown(name, now_, previous_); }
    bool wentUp(std::string_view name) const { return map_.wentUp(name, now_, previous_); }

    // ---- captured cursor (mouse look) ----
    // A request: the SDL source turns on relative mouse mode for it. Where the
    // platform refuses (the offscreen driver), motion still arrives as deltas
    // and cursorCaptured() stays false.
    void setCursorCaptured(bool on) { captureRequested_ = on; }
    bool cursorCaptureRequested() const { return captureRequested_; }
    bool cursorCaptured() const { return captureActive_; }
    void setCursorCaptureActive(bool on) { captureActive_ = on; } // the event source reports the outcome

    // ---- feeding ----
    void inject(InputEvent event) { queued_.push_back(std::move(event)); }
    [[nodiscard]] InputSubscription addFeeder(std::function<void(Input&)> feeder);
    [[nodiscard]] InputSubscription addObserver(std::function<void(const InputSnapshot&)> observer);
    // Runs the feeders, turns the queued events into frame `frame`'s snapshot, then tells the observers.
    void buildFrame(std::uint64_t frame);

    // ---- blocking ----
    // While the gate answers true for a frame's input (something covers the
    // whole screen, such as a full-screen advert), the game sees a quiet frame:
    // no key, button, touch or pad is down and nothing moves but the pointer.
    // Whoever covers the screen reads the real input through raw().
    void setGate(std::function<bool(const InputSnapshot& raw)> gate) { gate_ = std::move(gate); }
    const InputSnapshot& raw() const { return gated_ ? raw_ : now_; }
    bool gated() const { return gated_; }

private:
    template <class F>
    struct Slot {
        F fn;
    };
    InputSnapshot now_;
    InputSnapshot previous_;
    std::vector<InputEvent> queued_;
    InputMap map_;
    std::function<bool(const InputSnapshot&)> gate_;
    InputSnapshot raw_;
    bool gated_ = false;
    std::vector<std::weak_ptr<Slot<std::function<void(Input&)>>>> feeders_;
    std::vector<std::weak_ptr<Slot<std::function<void(const InputSnapshot&)>>>> observers_;
    bool captureRequested_ = false;
    bool captureActive_ = false;
};

// Provides the Input service on the world (once; later calls return the same
// one) and builds its snapshot first thing in every frame's Input phase.
Input& installInput(World& world);

} // namespace engine
