#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

InputSubscription Input::addFeeder(std::function<void(Input&)> feeder) {
    auto slot = std::make_shared<Slot<std::function<void(Input&)>>>(Slot<std::function<void(Input&)>>{std::move(feeder)});
    feeders_.push_back(slot);
    return slot;
}

InputSubscription Input::addObserver(std::function<void(const InputSnapshot&)> observer) {
    using S = Slot<std::function<void(const InputSnapshot&)>>;
    auto slot = std::make_shared<S>(S{std::move(observer)});
    observers_.push_back(slot);
    return slot;
}

void Input::buildFrame(std::uint64_t frame) {
    // Copies, so that a feeder or observer may subscribe or drop out while they run.
    const auto feeders = feeders_;
    for (const auto& weak : feeders)
        if (auto f = weak.lock()) f->fn(*this);
    std::erase_if(feeders_, [](const auto& w) { return w.expired(); });

    std::vector<InputEvent> events;
    events.swap(queued_);
    previous_ = std::move(now_);
    now_ = nextSnapshot(previous_, events, frame);
    gated_ = gate_ && gate_(now_);
    if (gated_) {
        raw_ = now_;
        InputSnapshot quiet;
        quiet.frame = now_.frame;
        quiet.mouseKnown = now_.mouseKnown;
        quiet.mousePosition = now_.mousePosition;
        for (const GamepadState& pad : now_.gamepads) {
            GamepadState still;
            still.id = pad.id;
            still.name = pad.name;
            still.connected = pad.connected;
            quiet.gamepads.push_back(still);
        }
        now_ = std::move(quiet);
    }

    const auto observers = observers_;
    for (const auto& weak : observers)
        if (auto o = weak.lock()) o->fn(now_);
    std::erase_if(observers_, [](const auto& w) { return w.expired(); });
}

// Held state carries from one snapshot to the next (nextSnapshot), so a
// control cleared here stays released until its next press arrives; its
// release in between finds nothing held and makes no edge.
void Input::consumeKey(Key k) {
    const auto i = static_cast<size_t>(k);
    if (i == 0 || i >= kKeyCount) return;
    now_.keysHeld.reset(i);
    now_.keysWentDown.reset(i);
    now_.keysWentUp.reset(i); // a tap within the frame: its release is the interface's too
}

void Input::consumeGamepadButton(int padId, GamepadButton b) {
    const auto i = static_cast<size_t>(b);
    if (i >= kGamepadButtonCount) return;
    for (GamepadState& pad : now_.gamepads)
        if (pad.id == padId) pad.buttons[i] = ButtonEdges{};
}

void Input::consumeMouseButton(MouseButton b) {
    const auto i = static_cast<size_t>(b);
    if (i >= now_.mouseButtons.size()) return;
    now_.mouseButtons[i] = ButtonEdges{};
}

Input& installInput(World& world) {
    if (Input* existing = world.service<Input>()) return *existing;
    Input& input = world.provide(std::make_shared<Input>());
    world.addSystem(FramePhase::Input, [&world, &input] { input.buildFrame(world.time().frameCount); });
    return input;
}

} // namespace engine
