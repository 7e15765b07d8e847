// The store's operations on an open connection. Opening, checking and
// recovering the file live in prefs_open.cpp.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs_store_impl.h"
#include "engine/prefs/sqlite_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace engine {

using prefs_detail::describeSqlite;
using prefs_detail::clampToInt32;
using prefs_detail::quoted;

namespace {

constexpr const char* kSelectOneSql = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// SQLite integers are 64-bit, so value + delta of two 32-bit numbers cannot
// overflow before it is clamped back into 32 bits.
constexpr const char* kAddClampedSql =
    "INSERT INTO prefs(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET "
    "value = max(-2147483648, min(2147483647, prefs.value + excluded.value)) RETURNING value";
constexpr const char* kDeleteEverySql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key, value FROM prefs ORDER BY key";

// Resets a shared statement and drops its bindings when an operation ends,
// whichever way it ends, so the next use starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_); // repeats the last step's code, already handled
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

int bindKey(sqlite3_stmt* s, std::string_view key) {
    // Static is safe: StatementUse clears the binding before the key goes away.
    return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}


// A failed statement in autocommit mode rolls itself back; this makes sure no
// half-open transaction could hold the write lock if SQLite ever left one.
void endAnyTransaction(sqlite3* db) {
    if (sqlite3_get_autocommit(db)) return;
    const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) logLine("prefs: cannot roll back a failed write: " + describeSqlite(db, rc));
}

// False for a moved-from store and for the inert one inMemory() builds when
// even memory fails; their calls log and answer "absent" / "not saved".
bool ready(const std::unique_ptr<PrefsStore::Impl>& impl) { return impl && impl->selectOne; }

void logNoStore(std::string_view what) {
    logLine("prefs: " + std::string(what) + " failed: the store is not open");
}

enum class Lookup { Found, Absent, Failed };

Lookup lookup(const PrefsStore::Impl& impl, std::string_view key, int32_t& value) {
    sqlite3_stmt* s = impl.selectOne;
    if (!s) return Lookup::Failed; // the inert store left when even memory failed
    StatementUse use(s);
    int rc = bindKey(s, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        value = clampToInt32(sqlite3_column_int64(s, 0));
        return Lookup::Found;
    }
    if (rc == SQLITE_DONE) return Lookup::Absent;
    logLine("prefs: could not read " + quoted(key) + ": " + describeSqlite(impl.db, rc) + "; reading it as absent");
    return Lookup::Failed;
}

std::optional<std::vector<PrefsEntry>> readAll(const PrefsStore::Impl& impl) {
    sqlite3_stmt* s = impl.selectAll;
    if (!s) return std::nullopt;
    StatementUse use(s);
    std::vector<PrefsEntry> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int bytes = sqlite3_column_bytes(s, 0);
        out.push_back({text ? std::string(text, static_cast<size_t>(bytes)) : std::string(),
                       clampToInt32(sqlite3_column_int64(s, 1))});
    }
    if (rc != SQLITE_DONE) {
        logLine("prefs: could not list the keys: " + describeSqlite(impl.db, rc));
        return std::nullopt;
    }
    return out;
}

// A commit whose sync failed has every byte written: whether the file holds
// it is not known to this connection, which goes on as if it had failed, but
// the next run's connection replays it from the -wal. Only a new connection
// tells, so that is what the store becomes (the old one closes without a
// checkpoint, so nothing more is written on the way). Other failures leave no
// such doubt: the commit never reached the file.
bool syncFailed(int rc) { return rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_DIR_FSYNC; }

// Reconnects after a failed sync. Returns "" once the store is on a new
// connection, else why it could not get one (the store is then a stand-in
// holding the values as this connection last saw them).
std::string reconnect(std::unique_ptr<PrefsStore::Impl>& impl) {
    const std::vector<PrefsEntry> seen = readAll(*impl).value_or(std::vector<PrefsEntry>{});
    sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const std::string path = impl->path;
    const PrefsOpenOptions options = impl->options;
    impl.reset();
    std::string reason;
    if (auto again = prefs_detail::reopenForWriting(path, options, reason)) {
        impl = std::move(again);
        return {};
    }
    const std::string why = "cannot open " + path + " again after a failed sync (" + reason + ")";
    impl = prefs_detail::standInFor(path, why, options, seen);
    return why + "; this run's values are kept in memory and progress is not saved";
}

// What the file holds under `key` after a reconnect, for a log line.
std::string heldAfterReconnect(std::unique_ptr<PrefsStore::Impl>& impl, std::string_view key) {
    const std::string failure = reconnect(impl);
    if (!failure.empty()) return failure;
    int32_t value = 0;
    switch (lookup(*impl, key, value)) {
    case Lookup::Found: return "the file holds " + std::to_string(value);
    case Lookup::Absent: return "the file does not hold the key";
    case Lookup::Failed: break;
    }
    return "what the file holds cannot be read";
}

// The line a stand-in writes for each write it keeps in memory only.
void logKeptInMemory(const PrefsStore::Impl& impl, const std::string& what) {
    logLine("prefs: " + what + " is kept for this run only: " + impl.unsaved);
}

} // namespace

// ---------------------------------------------------------------------------
// Impl: statements and connection
// ---------------------------------------------------------------------------

int PrefsStore::Impl::prepareStatements() {
    struct Wanted {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Wanted wanted[] = {{&selectOne, kSelectOneSql},
                             {&upsert, kUpsertSql},
                             {&addClamped, kAddClampedSql},
                             {&deleteEvery, kDeleteEverySql},
                             {&selectAll, kSelectAllSql}};
    for (const Wanted& w : wanted) {
        int rc = sqlite3_prepare_v3(db, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.slot, nullptr);
        if (rc != SQLITE_OK) {
            for (const Wanted& done : wanted) {
                sqlite3_finalize(*done.slot);
                *done.slot = nullptr;
            }
            return rc;
        }
    }
    return SQLITE_OK;
}

PrefsStore::Impl::~Impl() {
    for (sqlite3_stmt* s : {selectOne, upsert, addClamped, deleteEvery, selectAll}) sqlite3_finalize(s);
    if (!db) return;
    // Closing the last connection checkpoints the WAL into the main file:
    // two data flushes and a folder flush. The -wal file is kept between runs
    // (see the open), so it still holds the frames of the last run that
    // wrote, already copied into the main file; a run that changed nothing
    // would copy them again and flush three times on its way out (a third of
    // a quick run's whole time). Such a run leaves the -wal as it found it;
    // every frame in it was flushed when its commit returned.
    if (!createdHere && sqlite3_total_changes64(db) == 0)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        logLine("prefs: closing " + (path.empty() ? std::string("the store in memory") : path) +
                " failed: " + describeSqlite(db, rc) + "; every saved value was already on disk");
        sqlite3_close_v2(db); // frees the connection once whatever still holds it lets go
    }
}

// ---------------------------------------------------------------------------
// PrefsStore: life
// ---------------------------------------------------------------------------

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;
PrefsStore::~PrefsStore() = default;

const std::string& PrefsStore::path() const {
    static const std::string none;
    return impl_ ? impl_->path : none;
}
bool PrefsStore::persistent() const { return impl_ && impl_->persistent; }
bool PrefsStore::writable() const { return impl_ && impl_->writable; }
bool PrefsStore::isStandIn() const { return impl_ && impl_->standIn; }
const std::string& PrefsStore::unsavedReason() const {
    static const std::string none;
    return impl_ ? impl_->unsaved : none;
}

// ---------------------------------------------------------------------------
// PrefsStore: reads
// ---------------------------------------------------------------------------

bool PrefsStore::hasKey(std::string_view key) const {
    if (!ready(impl_)) {
        logNoStore("hasKey");
        return false;
    }
    int32_t value = 0;
    return lookup(*impl_, key, value) == Lookup::Found;
}

int32_t PrefsStore::getInt(std::string_view key) const {
    if (!ready(impl_)) {
        logNoStore("getInt");
        return 0;
    }
    int32_t value = 0;
    return lookup(*impl_, key, value) == Lookup::Found ? value : 0;
}

std::optional<std::vector<PrefsEntry>> PrefsStore::entries() const {
    if (!ready(impl_)) {
        logNoStore("entries");
        return std::nullopt;
    }
    return readAll(*impl_);
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    if (auto all = entries()) {
        out.reserve(all->size());
        for (PrefsEntry& e : *all) out.push_back(std::move(e.key));
    }
    return out;
}

// ---------------------------------------------------------------------------
// PrefsStore: writes
// ---------------------------------------------------------------------------

bool PrefsStore::setInt(std::string_view key, int32_t value) {
    if (!ready(impl_)) {
        logNoStore("setInt");
        return false;
    }
    sqlite3_stmt* s = impl_->upsert;
    int rc;
    {
        StatementUse use(s);
        rc = bindKey(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
    }
    const std::string what = quoted(key) + " = " + std::to_string(value);
    if (rc == SQLITE_DONE) {
        if (!impl_->standIn) return true;
        logKeptInMemory(*impl_, what);
        return false;
    }
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
    const std::string after = syncFailed(rc) ? heldAfterReconnect(impl_, key) : "the old value is kept";
    logLine("prefs: could not save " + what + ": " + why + "; " + after);
    return false;
}

int32_t PrefsStore::addSaturating(std::string_view key, int32_t delta) {
    if (!ready(impl_)) {
        logNoStore("addSaturating");
        return 0;
    }
    sqlite3_stmt* s = impl_->addClamped;
    int rc;
    int32_t result = 0;
    {
        StatementUse use(s);
        rc = bindKey(s, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, delta);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            result = clampToInt32(sqlite3_column_int64(s, 0));
            // The transaction commits only when the statement runs to its end.
            rc = sqlite3_step(s);
        }
    }
    if (rc == SQLITE_DONE) {
        if (impl_->standIn) logKeptInMemory(*impl_, quoted(key) + " = " + std::to_string(result));
        return result;
    }
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
    if (syncFailed(rc)) {
        const std::string after = heldAfterReconnect(impl_, key);
        const int32_t held = getInt(key);
        logLine("prefs: could not add " + std::to_string(delta) + " to " + quoted(key) + " for sure: " + why + "; " +
                after);
        return held;
    }
    const int32_t kept = getInt(key);
    logLine("prefs: could not add " + std::to_string(delta) + " to " + quoted(key) + ": " + why + "; it stays " +
            std::to_string(kept));
    return kept;
}

bool PrefsStore::deleteAll() {
    if (!ready(impl_)) {
        logNoStore("deleteAll");
        return false;
    }
    sqlite3_stmt* s = impl_->deleteEvery;
    int rc;
    {
        StatementUse use(s);
        rc = sqlite3_step(s);
    }
    if (rc == SQLITE_DONE) {
        if (!impl_->standIn) return true;
        logKeptInMemory(*impl_, "deleting every key");
        return false;
    }
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
    if (syncFailed(rc)) {
        const std::string failure = reconnect(impl_);
        const size_t left = readAll(*impl_).value_or(std::vector<PrefsEntry>{}).size();
        logLine("prefs: could not delete all keys for sure: " + why + "; " +
                (failure.empty() ? "the file holds " + std::to_string(left) + " key(s)" : failure));
        return false;
    }
    logLine("prefs: could not delete all keys: " + why + "; every key is kept");
    return false;
}

// ---------------------------------------------------------------------------

std::string_view toString(PrefsOpenStatus status) {
    switch (status) {
    case PrefsOpenStatus::Opened: return "opened";
    case PrefsOpenStatus::Created: return "created";
    case PrefsOpenStatus::Recovered: return "recovered";
    case PrefsOpenStatus::Repaired: return "repaired";
    case PrefsOpenStatus::ReadOnly: return "read-only";
    case PrefsOpenStatus::InMemory: return "in memory";
    }
    return "unknown";
}

} // namespace engine
