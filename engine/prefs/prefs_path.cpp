/*
 * Builds the preference file's path from environment values, falling back from the XDG directory
 * to the home one.
 */
#include "engine/prefs/prefs_path.h"

#include <cstdlib>

namespace engine {

namespace {
bool isAbsolute(std::string_view dir) { return !dir.empty() && dir.front() == '/'; }

std::string joinDir(std::string_view dir, std::string_view rest) {
    // "/data//" is cut to "/data", but "/" survives and gets no second slash below.
    std::string out(dir);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out != "/") out += '/';
    out += rest;
    return out;
}

// The view borrows the environment's own storage, so use it before any setenv().
std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}
} // namespace

std::string prefsPathFor(std::string_view xdgDataHome, std::string_view home) {
    if (isAbsolute(xdgDataHome)) return joinDir(xdgDataHome, "reedwater/prefs.db");
    if (isAbsolute(home)) return joinDir(home, ".local/share/reedwater/prefs.db");
    return {};
}

std::string defaultPrefsPath() { return prefsPathFor(env("XDG_DATA_HOME"), env("HOME")); }

} // namespace engine
