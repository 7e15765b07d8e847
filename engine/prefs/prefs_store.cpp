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

int32_t clampToInt32(sqlite3_int64 v) {
    // The table's CHECK keeps values in range; this only guards a file edited by hand.
    return static_cast<int32_t>(std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
}

// The key in quotes for a log line; control bytes are escaped so that a key
// can never break the line in two.
std::string quoted(std::string_view key) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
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
    // Closing the last connection checkpoints the WAL into the main file.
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
    sqlite3_stmt* s = impl_->selectAll;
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
        logLine("prefs: could not list the keys: " + describeSqlite(impl_->db, rc));
        return std::nullopt;
    }
    return out;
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
    if (rc == SQLITE_DONE) return true;
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
    logLine("prefs: could not save " + quoted(key) + " = " + std::to_string(value) + ": " + why +
            "; the old value is kept");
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
    if (rc == SQLITE_DONE) return result;
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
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
    if (rc == SQLITE_DONE) return true;
    const std::string why = describeSqlite(impl_->db, rc);
    endAnyTransaction(impl_->db);
    logLine("prefs: could not delete all keys: " + why + "; every key is kept");
    return false;
}

// ---------------------------------------------------------------------------

std::string_view toString(PrefsOpenStatus status) {
    switch (status) {
    case PrefsOpenStatus::Opened: return "opened";
    case PrefsOpenStatus::Created: return "created";
    case PrefsOpenStatus::Recovered: return "recovered";
    case PrefsOpenStatus::ReadOnly: return "read-only";
    case PrefsOpenStatus::InMemory: return "in memory";
    }
    return "unknown";
}

} // namespace engine
