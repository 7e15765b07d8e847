#pragma once
// Named inputs: a name ("Fire", "Horizontal") read from any of the keys,
// buttons and axes bound to it, so game code asks for what it means rather
// than which device it came from.
//
// A binding gives a value in -1..1: a key or button gives `scale` while held
// (use -1 for the negative side of an axis), a gamepad axis gives its value
// times `scale` with values inside the dead zone read as 0. A name's value is
// the binding value with the largest magnitude; it counts as held from 0.5.
//
// Owns: the bindings only. Callers must not expect on-screen controls here;
// they add their own source on top of this (the touch kit does).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/input_snapshot.h"

namespace engine {

struct InputBinding {
    enum class Source : std::uint8_t { Key, MouseButton, GamepadButton, GamepadAxis };
    Source source = Source::Key;
    int code = 0;      // Key, MouseButton, GamepadButton or GamepadAxis value
    float scale = 1;

    static InputBinding key(Key k, float s = 1) { return {Source::Key, static_cast<int>(k), s}; }
    static InputBinding mouse(MouseButton b, float s = 1) { return {Source::MouseButton, static_cast<int>(b), s}; }
    static InputBinding pad(GamepadButton b, float s = 1) { return {Source::GamepadButton, static_cast<int>(b), s}; }
    static InputBinding padAxis(GamepadAxis a, float s = 1) { return {Source::GamepadAxis, static_cast<int>(a), s}; }
};

class InputMap {
public:
    void bind(const std::string& name, InputBinding binding);
    void clear(const std::string& name);
    bool has(std::string_view name) const;

    float value(std::string_view name, const InputSnapshot& s) const;
    bool held(std::string_view name, const InputSnapshot& s) const;
    // Held now and not in `previous`, or a bound key or button went down this frame.
    bool wentDown(std::string_view name, const InputSnapshot& now, const InputSnapshot& previous) const;
    bool wentUp(std::string_view name, const InputSnapshot& now, const InputSnapshot& previous) const;

    float deadZone = 0.2f;

private:
    float bindingValue(const InputBinding& b, const InputSnapshot& s) const;
    const std::vector<InputBinding>* find(std::string_view name) const;
    std::unordered_map<std::string, std::vector<InputBinding>> names_;
};

} // namespace engine
