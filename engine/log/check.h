#pragma once
// ENGINE_CHECK: the one check for misuse, on in every build (NDEBUG too; it
// replaces assert). When the condition is false it writes one fatal line
// naming the place, the fix and the condition, then aborts:
//
//   ENGINE_CHECK(!inFrame_, "call World::step() from the main loop, not from inside a frame");
//   -> fatal: engine/core/world.cpp:45: call World::step() from the main loop, not from inside a frame (!inFrame_)
//
// Use it only where carrying on would corrupt state (the fatal tier in
// engine/log/tiers.h); bad data and refused requests get an error line instead.
// The message says what the caller must do, not only what went wrong.
#include <string_view>

namespace engine::check_detail {
[[noreturn]] void failed(const char* condition, std::string_view fix, const char* file, int line);
} // namespace engine::check_detail

#define ENGINE_CHECK(condition, fix)                                                        \
    do {                                                                                    \
        if (!(condition)) [[unlikely]]                                                      \
            ::engine::check_detail::failed(#condition, (fix), __FILE__, __LINE__);          \
    } while (false)
