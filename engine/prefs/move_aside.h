#pragma once
// Private to engine/prefs: moving an unusable preference file out of the way
// so a fresh one can take its place, without ever deleting the player's data.
//
// Callers must not: move a file SQLite still has open (close the connection
// first), or include this outside engine/prefs.
#include <ctime>
#include <optional>
#include <string>

namespace engine::prefs_detail {

// "<path>.<tag>-<UTC time as YYYYMMDDTHHMMSSZ>", with "-2", "-3", ... added
// when a file of that name (or one of its companions) already exists.
std::string asideName(const std::string& path, const std::string& tag, std::time_t now);
// asideName(path, "corrupt", now): where an unusable file goes.
std::string corruptName(const std::string& path, std::time_t now);

struct MoveAsideResult {
    std::optional<std::string> movedTo; // set once the main file was moved
    std::string error;                  // set when anything could not be moved
    // A fresh store may take the old name only when the main file and all of
    // its companions are gone: SQLite would replay a stale -wal into the new file.
    bool pathIsFree() const { return movedTo && error.empty(); }
};

// Renames `path` to corruptName(path, now) and takes its SQLite companions
// (-wal, -shm, -journal) along under the same new name, then syncs the directory.
MoveAsideResult moveAside(const std::string& path, std::time_t now);

} // namespace engine::prefs_detail
