#pragma once
// The argument a widget passes when it calls a component's method by name
// (a button's press handler set in a scene file) — none, or one plain value.
#include <string>
#include <variant>

namespace engine {

enum class ArgKind { None, Int, Float, Bool, String };
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

inline ArgKind kindOf(const MethodArg& a) { return static_cast<ArgKind>(a.index()); }
const char* argKindName(ArgKind k);

} // namespace engine
