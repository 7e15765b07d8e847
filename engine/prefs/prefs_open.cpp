// Opening a preference store: the connection, the file checks, the schema and
// the fall-backs (move an unusable file aside, read a read-only file, live in
// memory). Every path through here ends with a working store and, unless the
// file opened normally, exactly one log line saying what happened.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/prefs_store_impl.h"
#include "engine/prefs/sqlite_error.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {

using prefs_detail::describeSqlite;

namespace {

// Marks the file as ours in the SQLite header ("REED"), so a database that
// belongs to something else is never mistaken for a preference file.
constexpr int kApplicationId = 0x52454544;

constexpr const char* kCreateSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value INTEGER NOT NULL CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1380271428;" // kApplicationId
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1380271428);

constexpr const char* kInMemoryTail = "; using a store in memory, progress will not be kept";

enum class Outcome {
    Usable,      // impl is ready
    Unusable,    // the file is corrupt or is not a preference file: move it aside
    CannotWrite, // the file or its directory refuses writes: try it read-only
    Failed,      // anything else (missing directory, no permission to read, ...)
};

struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::unique_ptr<PrefsStore::Impl> impl;
    bool created = false;
    std::string reason;
};

enum class Mode { ReadWrite, ReadOnlySnapshot };

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isWriteRefused(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

Attempt fail(Outcome outcome, std::string reason) {
    Attempt a;
    a.outcome = outcome;
    a.reason = std::move(reason);
    return a;
}

Attempt classify(sqlite3* db, int rc, Mode mode) {
    const std::string why = describeSqlite(db, rc);
    if (isCorruption(rc)) return fail(Outcome::Unusable, why);
    if (mode == Mode::ReadWrite && isWriteRefused(rc)) return fail(Outcome::CannotWrite, why);
    return fail(Outcome::Failed, why);
}

// A path SQLite takes literally: a relative "file:x" or ":memory:" would
// otherwise be read as a URI or as the in-memory database.
std::string literalName(const std::string& path) { return path.front() == '/' ? path : "./" + path; }

// A read-only, immutable view of the file, which SQLite can read even when the
// directory refuses the -shm and -wal files it would otherwise create.
std::string snapshotUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Runs a statement that returns one text row (a pragma) and hands back the text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(s, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite opens any file lazily, so garbage only shows when pages are read:
// quick_check reads every page and checks its structure.
int checkPages(sqlite3* db, std::string& problem) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string row = text ? text : "";
        if (row != "ok" && problem.empty()) problem = "integrity check: " + row;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads what the file holds: nothing yet (a new or empty file), our table, or
// something else.
enum class Contents { Empty, Ours, Foreign };

int readContents(sqlite3* db, Contents& contents) {
    sqlite3_int64 appId = 0, objects = 0, ourTable = 0;
    int rc = queryInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK)
        rc = queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", ourTable);
    if (rc != SQLITE_OK) return rc;
    if (appId == 0 && objects == 0)
        contents = Contents::Empty;
    else if (appId == kApplicationId && ourTable == 1)
        contents = Contents::Ours;
    else
        contents = Contents::Foreign;
    return SQLITE_OK;
}

Attempt attemptOpen(const std::string& path, const PrefsOpenOptions& options, Mode mode) {
    auto impl = std::make_unique<PrefsStore::Impl>();
    impl->path = path;
    impl->persistent = true;
    if (path.empty()) return fail(Outcome::Failed, "no path was given");

    const std::string name = mode == Mode::ReadWrite ? literalName(path) : snapshotUri(path);
    const int flags = SQLITE_OPEN_EXRESCODE | (mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                                       : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    int rc = sqlite3_open_v2(name.c_str(), &impl->db, flags, nullptr);
    sqlite3* db = impl->db;
    if (rc != SQLITE_OK) return classify(db, rc, mode);
    rc = sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // Defensive mode: no SQL run on this connection can corrupt the file.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Until the file is known to be good, closing must not checkpoint or
    // delete its -wal: an unusable file is moved aside exactly as it was found.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc != SQLITE_OK) return classify(db, rc, mode);

    std::string problem;
    rc = checkPages(db, problem);
    if (rc != SQLITE_OK) return classify(db, rc, mode);
    if (!problem.empty()) return fail(Outcome::Unusable, problem);

    Contents contents = Contents::Empty;
    rc = readContents(db, contents);
    if (rc != SQLITE_OK) return classify(db, rc, mode);
    if (contents == Contents::Foreign)
        return fail(Outcome::Unusable, "it holds a database that is not a preference store");

    // SQLite falls back to reading a file it may not write, without an error.
    const bool writable = mode == Mode::ReadWrite && sqlite3_db_readonly(db, "main") == 0;
    Attempt done;
    if (writable) {
        // Only WAL with FULL sync kept every acknowledged write through power cuts.
        std::string journal;
        rc = queryText(db, "PRAGMA journal_mode = WAL", journal);
        if (rc != SQLITE_OK) return classify(db, rc, mode);
        if (journal != "wal")
            return fail(Outcome::CannotWrite, "cannot switch the journal to WAL (it stays " + journal + ")");
        rc = sqlite3_exec(db, "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 100", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return classify(db, rc, mode);
        // Keep the -wal file between runs and checkpoint it every 100 frames:
        // once it has reached that size, every commit overwrites it in place,
        // which costs one data flush, while a file that grows (as a deleted
        // and re-created -wal does each run) also flushes its new size on
        // every commit. bench/prefs_bench.cpp measured about 1.8x a raw 4 KiB
        // pwrite + fdatasync for the growing file and 1.3-1.5x for this.
        int persist = 1;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist) != SQLITE_OK) {
            // Only speed depends on this; writes stay just as durable.
        }
        if (contents == Contents::Empty) {
            // On failure the connection closes on return, which rolls back
            // whatever part of the script ran.
            rc = sqlite3_exec(db, kCreateSchemaSql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return classify(db, rc, mode);
            done.created = true;
        }
    } else if (contents == Contents::Empty) {
        return fail(Outcome::Failed, "the file is empty and cannot be written");
    }

    rc = impl->prepareStatements();
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc != SQLITE_OK) return classify(db, rc, mode);
    impl->writable = writable;
    done.outcome = Outcome::Usable;
    done.impl = std::move(impl);
    if (!writable) done.reason = "the file is read-only";
    return done;
}

PrefsOpenResult inMemoryResult(std::string movedAside = {}) {
    return {PrefsStore::inMemory(), PrefsOpenStatus::InMemory, std::move(movedAside)};
}

} // namespace

// Builds stores from an Impl; the only code that may call the private constructor.
struct PrefsOpener {
    static PrefsStore make(std::unique_ptr<PrefsStore::Impl> impl) { return PrefsStore(std::move(impl)); }
};

PrefsStore PrefsStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    int rc = sqlite3_open_v2(":memory:", &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(impl->db, kCreateSchemaSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = impl->prepareStatements();
    if (rc == SQLITE_OK) {
        impl->writable = true;
    } else {
        // Only an exhausted memory gets here; the store then answers every
        // call with "absent" and "not saved" instead of crashing the game.
        logLine("prefs: cannot create a store in memory: " + describeSqlite(impl->db, rc) +
                "; every key reads as absent and no write is kept");
        impl = std::make_unique<Impl>();
    }
    return PrefsOpener::make(std::move(impl));
}

PrefsOpenResult PrefsStore::open(const std::string& path, const PrefsOpenOptions& options) {
    Attempt first = attemptOpen(path, options, Mode::ReadWrite);

    if (first.outcome == Outcome::Usable) {
        if (first.impl->writable)
            return {PrefsOpener::make(std::move(first.impl)),
                    first.created ? PrefsOpenStatus::Created : PrefsOpenStatus::Opened, {}};
        logLine("prefs: " + path + " cannot be written (" + first.reason +
                "); the saved values are read from it but changes will not be kept");
        return {PrefsOpener::make(std::move(first.impl)), PrefsOpenStatus::ReadOnly, {}};
    }

    if (first.outcome == Outcome::CannotWrite) {
        Attempt snapshot = attemptOpen(path, options, Mode::ReadOnlySnapshot);
        if (snapshot.outcome == Outcome::Usable) {
            logLine("prefs: " + path + " cannot be written (" + first.reason +
                    "); the saved values are read from it but changes will not be kept");
            return {PrefsOpener::make(std::move(snapshot.impl)), PrefsOpenStatus::ReadOnly, {}};
        }
        logLine("prefs: cannot open " + path + " (" + first.reason + ")" + kInMemoryTail);
        return inMemoryResult();
    }

    if (first.outcome == Outcome::Unusable) {
        first.impl.reset(); // the connection must be closed before the file moves
        const prefs_detail::MoveAsideResult moved = prefs_detail::moveAside(path, std::time(nullptr));
        if (!moved.movedTo) {
            logLine("prefs: " + path + " is not a usable preference file (" + first.reason +
                    ") and cannot be moved aside (" + moved.error + ")" + kInMemoryTail);
            return inMemoryResult();
        }
        if (!moved.pathIsFree()) {
            logLine("prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                    *moved.movedTo + " but " + moved.error + kInMemoryTail);
            return inMemoryResult(*moved.movedTo);
        }
        Attempt fresh = attemptOpen(path, options, Mode::ReadWrite);
        if (fresh.outcome != Outcome::Usable || !fresh.impl->writable) {
            logLine("prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                    *moved.movedTo + " but cannot create a fresh store (" + fresh.reason + ")" + kInMemoryTail);
            return inMemoryResult(*moved.movedTo);
        }
        logLine("prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                *moved.movedTo + " and started a fresh store");
        return {PrefsOpener::make(std::move(fresh.impl)), PrefsOpenStatus::Recovered, *moved.movedTo};
    }

    logLine("prefs: cannot open " + (path.empty() ? std::string("the store") : path) + " (" + first.reason + ")" +
            kInMemoryTail);
    return inMemoryResult();
}

PrefsOpenResult PrefsStore::openDefault(const PrefsOpenOptions& options) {
    const std::string path = defaultPrefsPath();
    if (path.empty()) {
        logLine(std::string("prefs: neither XDG_DATA_HOME nor HOME names an absolute directory") + kInMemoryTail);
        return inMemoryResult();
    }
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logLine("prefs: cannot create the directory " + dir.string() + " (" + ec.message() + ")" + kInMemoryTail);
        return inMemoryResult();
    }
    return open(path, options);
}

} // namespace engine
