// Opening a preference store: the connection, the file checks, the schema,
// mending rows that hold impossible values, and the fall-backs (move an
// unusable file aside, read a read-only file, a stand-in in memory). Every
// path through here ends with a working store and, unless the file opened
// normally, log lines saying what happened (one, or one per mended row and a
// summary). Trying a file again later (retryFile) and reconnecting after an
// I/O error go through the same attempt.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/prefs_store_impl.h"
#include "engine/prefs/sqlite_error.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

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
    std::string repairCopy;         // the copy kept before rows were mended
    std::vector<std::string> notes; // log lines about mended rows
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

// A complaint of quick_check about the values in our table's rows (a CHECK
// or NOT NULL failed), not about the file's structure: such a file is sound
// and only those rows need mending.
bool isRowProblem(const std::string& row) {
    return row.rfind("CHECK constraint failed in prefs", 0) == 0 || row.rfind("NULL value in prefs.", 0) == 0;
}

// SQLite opens any file lazily, so garbage only shows when pages are read:
// quick_check reads every page and checks its structure and the rows'
// constraints. `problem` gets the first structural complaint; `badRows` says
// whether some row breaks a constraint.
int checkPages(sqlite3* db, std::string& problem, bool& badRows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string row = text ? text : "";
        if (isRowProblem(row)) badRows = true;
        else if (row != "ok" && problem.empty()) problem = "integrity check: " + row;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A rename, a new file or a copy is only durable once synced, with its directory.
void syncFileAndDirectory(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A row holding what no 32-bit integer key can hold, as found.
struct BadRow {
    sqlite3_value* key = nullptr; // a copy, bound as it is to find the row again
    std::string shown;            // the key for log lines
    bool integer = false;         // an integer out of range (clamped), else anything else (removed)
    sqlite3_int64 value = 0;
    std::string described;        // what the row held, for the log
};

std::string describeValue(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL: return "no value";
    case SQLITE_FLOAT: return "the fraction " + std::to_string(sqlite3_column_double(s, column));
    case SQLITE_BLOB: return std::to_string(sqlite3_column_bytes(s, column)) + " bytes of binary data";
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        std::string t = text ? text : "";
        if (t.size() > 40) t = t.substr(0, 40) + "...";
        return "the text " + prefs_detail::quoted(t);
    }
    }
}

// Finds the rows that break the table's CHECK, keeps a copy of the whole file
// as it was, then clamps integers out of range and removes anything else, in
// one transaction. Each mended row gets one note; so does a repair that could
// not be done (the rows then stay and read clamped, the rest still works).
int mendRows(sqlite3* db, const std::string& path, Attempt& done) {
    std::vector<BadRow> bad;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT key, value FROM prefs WHERE NOT (typeof(value) = 'integer' AND "
                                "value BETWEEN -2147483648 AND 2147483647) ORDER BY key",
                                -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        BadRow row;
        row.key = sqlite3_value_dup(sqlite3_column_value(s, 0));
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        row.shown = prefs_detail::quoted(keyText ? keyText : "");
        row.integer = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        row.value = sqlite3_column_int64(s, 1);
        row.described = row.integer ? std::to_string(row.value) : describeValue(s, 1);
        bad.push_back(std::move(row));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    struct FreeKeys {
        std::vector<BadRow>& rows;
        ~FreeKeys() {
            for (BadRow& r : rows) sqlite3_value_free(r.key);
        }
    } freeKeys{bad};
    if (rc != SQLITE_DONE) return rc;
    if (bad.empty()) return SQLITE_OK;

    const std::string copy = prefs_detail::asideName(path, "before-repair", std::time(nullptr));
    rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(s, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        done.notes.push_back("prefs: " + path + " holds " + std::to_string(bad.size()) +
                             " value(s) that are not 32-bit whole numbers, but no copy of it could be kept (" + describeSqlite(db, rc) +
                             "); those rows are left as they are and read clamped");
        std::error_code ec;
        std::filesystem::remove(copy, ec);
        return SQLITE_OK;
    }
    syncFileAndDirectory(copy);

    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* clamp = nullptr;
    sqlite3_stmt* drop = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &clamp, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &drop, nullptr);
    std::vector<std::string> lines;
    for (const BadRow& row : bad) {
        if (rc != SQLITE_OK) break;
        sqlite3_stmt* use = row.integer ? clamp : drop;
        rc = sqlite3_bind_value(use, 1, row.key);
        if (row.integer) {
            const sqlite3_int64 to = row.value < 0 ? -2147483648LL : 2147483647LL;
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(use, 2, to);
            lines.push_back("prefs: " + row.shown + " held " + row.described +
                            ", outside the range of a 32-bit value; set it to " + std::to_string(to));
        } else {
            lines.push_back("prefs: " + row.shown + " held " + row.described + ", not a whole number; removed it");
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(use);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(use);
        sqlite3_clear_bindings(use);
    }
    sqlite3_finalize(clamp);
    sqlite3_finalize(drop);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = describeSqlite(db, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        done.notes.push_back("prefs: " + path + " holds " + std::to_string(bad.size()) +
                             " value(s) that are not 32-bit whole numbers and they could not be mended (" + why +
                             "); those rows are left as they are and read clamped, a copy of the file is " + copy);
        return SQLITE_OK;
    }
    done.notes = std::move(lines);
    done.notes.push_back("prefs: " + path + " held " + std::to_string(bad.size()) +
                         " value(s) that are not 32-bit whole numbers; kept a copy of it as " + copy +
                         " and mended only those rows, every other value is kept");
    done.repairCopy = copy;
    return SQLITE_OK;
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
    bool badRows = false;
    rc = checkPages(db, problem, badRows);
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
            impl->createdHere = true;
        } else if (badRows) {
            rc = mendRows(db, path, done);
            if (rc != SQLITE_OK) return classify(db, rc, mode);
        }
    } else if (contents == Contents::Empty) {
        return fail(Outcome::Failed, "the file is empty and cannot be written");
    }

    rc = impl->prepareStatements();
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc != SQLITE_OK) return classify(db, rc, mode);
    impl->writable = writable;
    impl->options = options;
    done.outcome = Outcome::Usable;
    done.impl = std::move(impl);
    if (!writable) done.reason = "the file is read-only";
    return done;
}

// A connection to a fresh in-memory database with our table, or nullptr
// when even memory fails.
std::unique_ptr<PrefsStore::Impl> memoryImpl(std::string& why) {
    auto impl = std::make_unique<PrefsStore::Impl>();
    int rc = sqlite3_open_v2(":memory:", &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(impl->db, kCreateSchemaSql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = impl->prepareStatements();
    if (rc != SQLITE_OK) {
        why = describeSqlite(impl->db, rc);
        return nullptr;
    }
    impl->writable = true;
    return impl;
}

// Puts `values` into the store behind `impl` in one transaction.
int copyInto(PrefsStore::Impl& impl, const std::vector<PrefsEntry>& values) {
    int rc = sqlite3_exec(impl.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const PrefsEntry& e : values) {
        if (rc != SQLITE_OK) break;
        sqlite3_stmt* s = impl.upsert;
        rc = sqlite3_bind_text64(s, 1, e.key.data(), e.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, e.value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(impl.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(impl.db)) sqlite3_exec(impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

namespace prefs_detail {

std::unique_ptr<PrefsStore::Impl> standInFor(const std::string& path, std::string unsaved,
                                             const PrefsOpenOptions& options, const std::vector<PrefsEntry>& values) {
    std::string why;
    auto impl = memoryImpl(why);
    if (!impl) {
        logLine("prefs: cannot create a store in memory: " + why + "; every key reads as absent and no write is kept");
        impl = std::make_unique<PrefsStore::Impl>();
    } else if (!values.empty() && copyInto(*impl, values) != SQLITE_OK) {
        logLine("prefs: cannot keep this run's values in memory: " + describeSqlite(impl->db, sqlite3_errcode(impl->db)));
    }
    impl->path = path;
    impl->standIn = true;
    impl->unsaved = std::move(unsaved);
    impl->lastRetryNote = impl->unsaved; // already told when the store was made
    impl->options = options;
    return impl;
}

std::unique_ptr<PrefsStore::Impl> reopenForWriting(const std::string& path, const PrefsOpenOptions& options,
                                                   std::string& reason) {
    Attempt a = attemptOpen(path, options, Mode::ReadWrite);
    if (a.outcome == Outcome::Usable && a.impl->writable) {
        for (const std::string& note : a.notes) logLine(note);
        return std::move(a.impl);
    }
    reason = a.reason.empty() ? "it cannot be written" : a.reason;
    return nullptr;
}

} // namespace prefs_detail

// Builds stores from an Impl; the only code that may call the private
// constructor or reach a store's Impl from outside its operations.
struct PrefsOpener {
    static PrefsStore make(std::unique_ptr<PrefsStore::Impl> impl) { return PrefsStore(std::move(impl)); }
    static PrefsStore::Impl* impl(PrefsStore& store) { return store.impl_.get(); }

    // What open() does, with its log lines handed back instead of written.
    static PrefsOpenResult open(const std::string& path, const PrefsOpenOptions& options,
                                std::vector<std::string>& lines);

private:
    static PrefsOpenResult standIn(const std::string& path, std::string line, const PrefsOpenOptions& options,
                                   std::vector<std::string>& lines, std::string movedAside = {}) {
        // The log line says what happened; the stand-in's reason says why nothing is saved.
        std::string unsaved = line.substr(std::string("prefs: ").size());
        unsaved = unsaved.substr(0, unsaved.size() - std::string(kInMemoryTail).size());
        lines.push_back(std::move(line));
        return {make(prefs_detail::standInFor(path, std::move(unsaved), options, {})), PrefsOpenStatus::InMemory,
                std::move(movedAside)};
    }
    static PrefsOpenResult readOnly(std::unique_ptr<PrefsStore::Impl> impl, const std::string& path,
                                    const std::string& reason, std::vector<std::string>& lines) {
        impl->unsaved = path + " cannot be written (" + reason + ")";
        impl->lastRetryNote = impl->unsaved;
        lines.push_back("prefs: " + impl->unsaved + "; the saved values are read from it but changes will not be kept");
        return {make(std::move(impl)), PrefsOpenStatus::ReadOnly, {}};
    }
};

PrefsStore PrefsStore::inMemory() {
    std::string why;
    auto impl = memoryImpl(why);
    if (!impl) {
        // Only an exhausted memory gets here; the store then answers every
        // call with "absent" and "not saved" instead of crashing the game.
        logLine("prefs: cannot create a store in memory: " + why + "; every key reads as absent and no write is kept");
        impl = std::make_unique<Impl>();
    }
    return PrefsOpener::make(std::move(impl));
}

PrefsOpenResult PrefsOpener::open(const std::string& path, const PrefsOpenOptions& options,
                                  std::vector<std::string>& lines) {
    Attempt first = attemptOpen(path, options, Mode::ReadWrite);

    if (first.outcome == Outcome::Usable) {
        if (!first.impl->writable) return readOnly(std::move(first.impl), path, first.reason, lines);
        lines.insert(lines.end(), first.notes.begin(), first.notes.end());
        if (!first.repairCopy.empty())
            return {make(std::move(first.impl)), PrefsOpenStatus::Repaired, first.repairCopy};
        return {make(std::move(first.impl)), first.created ? PrefsOpenStatus::Created : PrefsOpenStatus::Opened, {}};
    }

    if (first.outcome == Outcome::CannotWrite) {
        Attempt snapshot = attemptOpen(path, options, Mode::ReadOnlySnapshot);
        if (snapshot.outcome == Outcome::Usable) return readOnly(std::move(snapshot.impl), path, first.reason, lines);
        return standIn(path, "prefs: cannot open " + path + " (" + first.reason + ")" + kInMemoryTail, options, lines);
    }

    if (first.outcome == Outcome::Unusable) {
        first.impl.reset(); // the connection must be closed before the file moves
        const prefs_detail::MoveAsideResult moved = prefs_detail::moveAside(path, std::time(nullptr));
        if (!moved.movedTo)
            return standIn(path,
                           "prefs: " + path + " is not a usable preference file (" + first.reason +
                               ") and cannot be moved aside (" + moved.error + ")" + kInMemoryTail,
                           options, lines);
        if (!moved.pathIsFree())
            return standIn(path,
                           "prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                               *moved.movedTo + " but " + moved.error + kInMemoryTail,
                           options, lines, *moved.movedTo);
        Attempt fresh = attemptOpen(path, options, Mode::ReadWrite);
        if (fresh.outcome != Outcome::Usable || !fresh.impl->writable)
            return standIn(path,
                           "prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                               *moved.movedTo + " but cannot create a fresh store (" + fresh.reason + ")" +
                               kInMemoryTail,
                           options, lines, *moved.movedTo);
        lines.push_back("prefs: " + path + " is not a usable preference file (" + first.reason + "); moved it to " +
                        *moved.movedTo + " and started a fresh store");
        return {make(std::move(fresh.impl)), PrefsOpenStatus::Recovered, *moved.movedTo};
    }

    return standIn(path,
                   "prefs: cannot open " + (path.empty() ? std::string("the store") : path) + " (" + first.reason +
                       ")" + kInMemoryTail,
                   options, lines);
}

PrefsOpenResult PrefsStore::open(const std::string& path, const PrefsOpenOptions& options) {
    std::vector<std::string> lines;
    PrefsOpenResult result = PrefsOpener::open(path, options, lines);
    for (const std::string& line : lines) logLine(line);
    return result;
}

bool PrefsStore::retryFile() {
    if (!impl_ || impl_->unsaved.empty() || impl_->path.empty()) return savesWrites();
    std::vector<std::string> lines;
    PrefsOpenResult again = PrefsOpener::open(impl_->path, impl_->options, lines);
    if (!again.store.savesWrites() || !again.store.persistent()) {
        const std::string& why = again.store.unsavedReason();
        if (why != impl_->lastRetryNote) {
            logLine("prefs: tried the file again: " + why + "; progress is still not saved");
            impl_->lastRetryNote = why;
        }
        return false;
    }
    for (const std::string& line : lines) logLine(line);
    const bool fresh = again.status == PrefsOpenStatus::Created || again.status == PrefsOpenStatus::Recovered;
    if (impl_->standIn && fresh) {
        // Nothing on disk to respect: this run's values become the saved ones.
        const std::vector<PrefsEntry> values = entries().value_or(std::vector<PrefsEntry>{});
        const int rc = copyInto(*PrefsOpener::impl(again.store), values);
        if (rc != SQLITE_OK) {
            logLine("prefs: " + impl_->path + " opened at last but this run's values could not be written into it: " +
                    describeSqlite(PrefsOpener::impl(again.store)->db, rc) + "; progress is still not saved");
            return false;
        }
        logLine("prefs: " + impl_->path + " opened at last; this run's " + std::to_string(values.size()) +
                " value(s) are saved in it, and so is progress from now on");
    } else if (impl_->standIn) {
        logLine("prefs: " + impl_->path +
                " opened at last; its saved progress stands and this run's unsaved changes are dropped; progress is "
                "saved from now on");
    } else {
        logLine("prefs: " + impl_->path + " can be written again; progress is saved from now on");
    }
    *this = std::move(again.store);
    return true;
}

PrefsOpenResult PrefsStore::openDefault(const PrefsOpenOptions& options) {
    const std::string path = defaultPrefsPath();
    if (path.empty()) {
        const std::string why = "neither XDG_DATA_HOME nor HOME names an absolute directory";
        logLine("prefs: " + why + kInMemoryTail);
        return {PrefsOpener::make(prefs_detail::standInFor("", why, options, {})), PrefsOpenStatus::InMemory, {}};
    }
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        // The path stays with the stand-in, so a later retry can still succeed.
        const std::string why = "cannot create the directory " + dir.string() + " (" + ec.message() + ")";
        logLine("prefs: " + why + kInMemoryTail);
        return {PrefsOpener::make(prefs_detail::standInFor(path, why, options, {})), PrefsOpenStatus::InMemory, {}};
    }
    return open(path, options);
}

} // namespace engine
