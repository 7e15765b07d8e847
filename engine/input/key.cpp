/*
 * Translates between input codes and the names that stand for them in text, in both directions. A
 * name to look up first goes through fold(), so case and spaces do not matter. Keys are then found
 * in a table built once from SDL's scancode names, while mouse buttons, gamepad buttons and axes
 * are found by asking the matching name function for each code in turn. The static_asserts tie the
 * numbers to SDL's, because the code casts between the two without translating.
 */
#include "engine/input/key.h"

#include <cctype>
#include <unordered_map>

#include <SDL.h>

namespace engine {

// The letters count up by one in the enum, so checking A and Z pins the whole run. A mismatch
// stops the build instead of mapping keys wrongly at run time.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A);
static_assert(static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
static_assert(static_cast<int>(Key::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Escape) == SDL_SCANCODE_ESCAPE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::AndroidBack) == SDL_SCANCODE_AC_BACK);
static_assert(static_cast<int>(Key::RightAlt) == SDL_SCANCODE_RALT);
static_assert(kKeyCount == SDL_NUM_SCANCODES);
static_assert(kGamepadButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(kGamepadAxisCount == SDL_CONTROLLER_AXIS_MAX);

namespace {

// Lower case with spaces dropped: how names are compared.
std::string fold(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

const std::unordered_map<std::string, Key>& keyTable() {
    static const std::unordered_map<std::string, Key> table = [] {
        std::unordered_map<std::string, Key> t;
        // emplace() leaves an existing entry alone, so if two scancodes fold to the same name the
        // lower one keeps it, and an alias below cannot replace a name SDL already uses. Code 0 is
        // skipped because it is Key::Unknown.
        for (int sc = 1; sc < kKeyCount; ++sc) {
            const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
            if (n && *n) t.emplace(fold(n), static_cast<Key>(sc));
        }
        const std::pair<const char*, Key> aliases[] = {
            {"esc", Key::Escape},        {"enter", Key::Return},        {"ctrl", Key::LeftCtrl},
            {"shift", Key::LeftShift},   {"alt", Key::LeftAlt},         {"uparrow", Key::Up},
            {"downarrow", Key::Down},    {"leftarrow", Key::Left},      {"rightarrow", Key::Right},
            {"back", Key::AndroidBack},
        };
        for (const auto& [name, key] : aliases) t.emplace(name, key);
        return t;
    }();
    return table;
}

} // namespace

std::string keyName(Key key) {
    const int sc = static_cast<int>(key);
    const char* n = (sc > 0 && sc < kKeyCount) ? SDL_GetScancodeName(static_cast<SDL_Scancode>(sc)) : "";
    std::string out;
    for (const char* p = n; p && *p; ++p)
        if (*p != ' ') out.push_back(*p);
    // Key::Unknown comes out as "Key0", which keyFromName() refuses because only codes above 0 are
    // accepted there.
    return out.empty() ? "Key" + std::to_string(sc) : out;
}

std::optional<Key> keyFromName(std::string_view name) {
    const std::string f = fold(name);
    if (f.empty()) return std::nullopt;
    const auto& t = keyTable();
    if (auto it = t.find(f); it != t.end()) return it->second;
    // "Key123": a scancode without a name, as keyName() writes it.
    if (f.size() > 3 && f.compare(0, 3, "key") == 0) {
        int v = 0;
        for (size_t i = 3; i < f.size(); ++i) {
            // Testing v before it grows keeps the int from overflowing: it is at most 512 when
            // multiplied, so at most 5129 afterwards. In "key9999" v is already 999 when the last
            // digit is reached, and the name is rejected.
            if (!std::isdigit(static_cast<unsigned char>(f[i])) || v > kKeyCount) return std::nullopt;
            v = v * 10 + (f[i] - '0');
        }
        if (v > 0 && v < kKeyCount) return static_cast<Key>(v);
    }
    return std::nullopt;
}

const char* mouseButtonName(MouseButton button) {
    static const char* const names[kMouseButtonCount] = {"left", "right", "middle", "x1", "x2"};
    const int i = static_cast<int>(button);
    return i < kMouseButtonCount ? names[i] : "left";
}

std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
    const std::string f = fold(name);
    for (int i = 0; i < kMouseButtonCount; ++i)
        if (f == mouseButtonName(static_cast<MouseButton>(i))) return static_cast<MouseButton>(i);
    return std::nullopt;
}

std::string gamepadButtonName(GamepadButton button) {
    const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return n ? n : "button" + std::to_string(static_cast<int>(button));
}

std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    const std::string f = fold(name);
    // Only the given name is folded, so the comparison relies on SDL's names being lower case
    // without spaces, as the "button" fallback also is.
    for (int i = 0; i < kGamepadButtonCount; ++i)
        if (f == gamepadButtonName(static_cast<GamepadButton>(i))) return static_cast<GamepadButton>(i);
    return std::nullopt;
}

std::string gamepadAxisName(GamepadAxis axis) {
    const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    return n ? n : "axis" + std::to_string(static_cast<int>(axis));
}

std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name) {
    const std::string f = fold(name);
    for (int i = 0; i < kGamepadAxisCount; ++i)
        if (f == gamepadAxisName(static_cast<GamepadAxis>(i))) return static_cast<GamepadAxis>(i);
    return std::nullopt;
}

} // namespace engine
