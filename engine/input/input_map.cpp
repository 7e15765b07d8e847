/*
 * Turns a frame's device snapshot into values and edges for the names game code asks about. A
 * query finds the name's bindings, reads each one from the snapshot and keeps the strongest. Held
 * puts a threshold on that value, while the edge queries compare it between two frames and add the
 * snapshot's own button edges. Queries change nothing, and an unbound name reads as 0, not held
 * and without edges.
 */
#include "engine/input/input_map.h"

#include <cmath>

namespace engine {

void InputMap::bind(const std::string& name, InputBinding binding) { names_[name].push_back(binding); }
void InputMap::clear(const std::string& name) { names_.erase(name); }
bool InputMap::has(std::string_view name) const { return find(name) != nullptr; }

// Null means no bindings: bind creates the entry and clear removes it whole, so a list that is
// found has at least one binding.
const std::vector<InputBinding>* InputMap::find(std::string_view name) const {
    auto it = names_.find(std::string(name));
    return it == names_.end() ? nullptr : &it->second;
}

float InputMap::bindingValue(const InputBinding& b, const InputSnapshot& s) const {
    switch (b.source) {
    case InputBinding::Source::Key: return s.keyHeld(static_cast<Key>(b.code)) ? b.scale : 0.0f;
    case InputBinding::Source::MouseButton:
        return (b.code >= 0 && b.code < kMouseButtonCount && s.mouseButtons[b.code].held) ? b.scale : 0.0f;
    case InputBinding::Source::GamepadButton: {
        if (b.code < 0 || b.code >= kGamepadButtonCount) return 0.0f;
        for (const GamepadState& g : s.gamepads)
            if (g.connected && g.buttons[b.code].held) return b.scale;
        return 0.0f;
    }
    case InputBinding::Source::GamepadAxis: {
        if (b.code < 0 || b.code >= kGamepadAxisCount) return 0.0f;
        float best = 0.0f;
        for (const GamepadState& g : s.gamepads) {
            const float v = g.connected ? g.axes[b.code] : 0.0f;
            // The dead zone tests the raw axis, before scale, and what lies beyond it is not
            // stretched: with 0.2, a reading of 0.2 gives 0 and 0.3 gives 0.3. Across pads the
            // furthest push wins.
            if (std::fabs(v) > deadZone && std::fabs(v) > std::fabs(best)) best = v;
        }
        return best * b.scale;
    }
    }
    return 0.0f;
}

float InputMap::value(std::string_view name, const InputSnapshot& s) const {
    const auto* list = find(name);
    if (!list) return 0.0f;
    float best = 0.0f;
    for (const InputBinding& b : *list) {
        const float v = bindingValue(b, s);
        // Strictly greater, so a tie goes to the binding added first: with keys scaled -1 and 1
        // both held, the result is the earlier one's value, not 0.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best < -1.0f ? -1.0f : (best > 1.0f ? 1.0f : best);
}

bool InputMap::held(std::string_view name, const InputSnapshot& s) const { return std::fabs(value(name, s)) >= 0.5f; }

namespace {
// A key or button tapped within one frame is never seen held; its edge still counts.
bool anyButtonEdge(const std::vector<InputBinding>& list, const InputSnapshot& s, bool down) {
    for (const InputBinding& b : list) {
        const ButtonEdges* e = nullptr;
        ButtonEdges keyEdges;
        switch (b.source) {
        case InputBinding::Source::Key:
            keyEdges.wentDown = s.keyWentDown(static_cast<Key>(b.code));
            keyEdges.wentUp = s.keyWentUp(static_cast<Key>(b.code));
            e = &keyEdges;
            break;
        case InputBinding::Source::MouseButton:
            if (b.code >= 0 && b.code < kMouseButtonCount) e = &s.mouseButtons[b.code];
            break;
        case InputBinding::Source::GamepadButton:
            // Pads are not checked for being connected: one that went away this frame is still
            // listed, and the releases made for its buttons count here.
            if (b.code >= 0 && b.code < kGamepadButtonCount)
                for (const GamepadState& g : s.gamepads)
                    if (down ? g.buttons[b.code].wentDown : g.buttons[b.code].wentUp) return true;
            break;
        case InputBinding::Source::GamepadAxis: break;
        }
        if (e && (down ? e->wentDown : e->wentUp)) return true;
    }
    return false;
}
} // namespace

bool InputMap::wentDown(std::string_view name, const InputSnapshot& now, const InputSnapshot& previous) const {
    const auto* list = find(name);
    if (!list) return false;
    // The edge test also answers true when a second bound button goes down while the first is
    // still held.
    return (held(name, now) && !held(name, previous)) || anyButtonEdge(*list, now, true);
}

bool InputMap::wentUp(std::string_view name, const InputSnapshot& now, const InputSnapshot& previous) const {
    const auto* list = find(name);
    if (!list) return false;
    // Letting go of one of two held buttons is no release, since the name is still held. A tap
    // inside one frame is held in neither snapshot, so only its edge reports it.
    return (!held(name, now) && held(name, previous)) || (!held(name, now) && anyButtonEdge(*list, now, false));
}

} // namespace engine
