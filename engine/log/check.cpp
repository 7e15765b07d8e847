/*
 * Writes the fatal line for a failed check, with the source path cut down to start at a known top
 * folder.
 */
#include "engine/log/check.h"

#include <algorithm>
#include <string>

#include "engine/log/tiers.h"

namespace engine::check_detail {

void failed(const char* condition, std::string_view fix, const char* file, int line) {
    // The path from the project's root, not the build machine's.
    std::string_view where = file;
    std::size_t first = std::string_view::npos;
    for (std::string_view top : {"/engine/", "/kit/", "/game/", "/program/", "/tests/", "/fuzz/", "/bench/"})
        first = std::min(first, where.find(top));
    if (first != std::string_view::npos) where.remove_prefix(first + 1);
    logFatal("fatal: " + std::string(where) + ":" + std::to_string(line) + ": " + std::string(fix) + " (" +
             condition + ")");
}

} // namespace engine::check_detail
