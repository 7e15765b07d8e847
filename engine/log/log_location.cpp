/*
 * Picks a per-user log path from the environment and gets that path ready for a new run. Nothing
 * here opens the log, and an empty path means no usable folder was found.
 */
#include "engine/log/log_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string defaultLogFile(const std::string& app) {
    fs::path state;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        state = fs::path(home) / ".local" / "state";
    }
    return (state / app / (app + ".log")).string();
}

// A bare file name has no parent, so no folder is made and `ec` stays clear. A folder that already
// exists is no error either, so `why` is set only when creation really failed.
bool prepareLogFile(const std::string& path, std::string& why) {
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        why = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    if (fs::exists(file, ec)) fs::rename(file, fs::path(path + ".1"), ec); // a failed rename only appends
    return true;
}

} // namespace engine
