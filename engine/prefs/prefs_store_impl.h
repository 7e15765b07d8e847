#pragma once
// Private to engine/prefs: what a PrefsStore holds, shared by the file that
// opens stores (prefs_open.cpp) and the one that runs their operations
// (prefs_store.cpp).
//
// Callers must not: include this outside engine/prefs.
#include "engine/prefs/prefs_store.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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
    bool standIn = false;       // in memory in place of `path`, which could not be opened
    bool createdHere = false;   // this connection wrote the schema into a new file
    std::string unsaved;        // why writes do not reach `path` ("" when they do)
    std::string lastRetryNote;  // the last failed retry's reason, logged once
    PrefsOpenOptions options;   // as given to open(), for retries and reconnects

    sqlite3_stmt* selectOne = nullptr; // value of one key
    sqlite3_stmt* upsert = nullptr;    // create or replace one key
    sqlite3_stmt* addClamped = nullptr;
    sqlite3_stmt* deleteEvery = nullptr;
    sqlite3_stmt* selectAll = nullptr; // every key and value, sorted
};

namespace prefs_detail {

// A store in memory standing in for `path`, holding `values`; its writes
// report "not saved" with `unsaved` as the reason.
std::unique_ptr<PrefsStore::Impl> standInFor(const std::string& path, std::string unsaved,
                                             const PrefsOpenOptions& options, const std::vector<PrefsEntry>& values);

// A new read-write connection to a file that was open a moment ago, with all
// of open()'s checks; nullptr (and the reason) when it cannot be had.
std::unique_ptr<PrefsStore::Impl> reopenForWriting(const std::string& path, const PrefsOpenOptions& options,
                                                   std::string& reason);

// An integer read back from the file, as the store's values are. The table's
// CHECK keeps values in range; this only guards a file edited by hand.
inline std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace prefs_detail

} // namespace engine
