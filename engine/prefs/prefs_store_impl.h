#pragma once
// Private to engine/prefs: what a PrefsStore holds, shared by the file that
// opens stores (prefs_open.cpp) and the one that runs their operations
// (prefs_store.cpp).
//
// Callers must not: include this outside engine/prefs.
#include "engine/prefs/prefs_store.h"

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct PrefsStore::Impl {
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl(); // finalises every statement, then closes the connection

    // Prepares every statement the operations use, once. On failure returns
    // the SQLite code (and finalises what was prepared), else SQLITE_OK.
    int prepareStatements();

    sqlite3* db = nullptr;
    std::string path;
    bool persistent = false;
    bool writable = false;

    sqlite3_stmt* selectOne = nullptr; // value of one key
    sqlite3_stmt* upsert = nullptr;    // create or replace one key
    sqlite3_stmt* addClamped = nullptr;
    sqlite3_stmt* deleteEvery = nullptr;
    sqlite3_stmt* selectAll = nullptr; // every key and value, sorted
};

} // namespace engine
