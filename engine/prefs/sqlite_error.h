#pragma once
// Private to engine/prefs: turns SQLite result codes into the text our log
// lines carry, e.g. "database or disk is full (SQLITE_FULL)".
//
// Callers must not: include this outside engine/prefs; the store's public
// header keeps SQLite out of every other file.
#include <string>

struct sqlite3;

namespace engine::prefs_detail {

// The message for `rc` (the connection's own message when it belongs to rc)
// followed by the code's name, and the extended code when it adds detail.
std::string describeSqlite(sqlite3* db, int rc);

} // namespace engine::prefs_detail
