#pragma once
// Private to engine/prefs: turns SQLite result codes into the text our log
// lines carry, e.g. "database or disk is full (SQLITE_FULL)", and quotes keys
// for those lines.
//
// Callers must not: include this outside engine/prefs; the store's public
// header keeps SQLite out of every other file.
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::prefs_detail {

// The message for `rc` (the connection's own message when it belongs to rc)
// followed by the code's name, and the extended code when it adds detail.
std::string describeSqlite(sqlite3* db, int rc);

// A key (or any outside text) in double quotes for a log line, with control
// bytes escaped so that it can never break the line in two.
std::string quoted(std::string_view text);

} // namespace engine::prefs_detail
