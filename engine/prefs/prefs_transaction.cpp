#include "engine/prefs/prefs_transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store_impl.h"
#include "engine/prefs/sqlite_error.h"

namespace engine {

using prefs_detail::describeSqlite;
using prefs_detail::quoted;

using prefs_detail::clampToInt32;

// One use of one of the store's own statements: bound, stepped to its end
// and reset, its result code kept.
struct PrefsTransaction::Step {
    sqlite3_stmt* statement;
    std::string_view key;
    bool bindValue = false;
    sqlite3_int64 value = 0;
    bool row = false; // a row came back
    sqlite3_int64 column = 0;
    int rc = SQLITE_OK;
};

bool PrefsTransaction::run(Step& step) {
    sqlite3_stmt* s = step.statement;
    int rc = sqlite3_bind_text64(s, 1, step.key.data(), step.key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK && step.bindValue) rc = sqlite3_bind_int64(s, 2, step.value);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            step.row = true;
            step.column = sqlite3_column_int64(s, 0);
            rc = sqlite3_step(s);
        }
    }
    step.rc = rc;
    const std::string why = rc == SQLITE_DONE ? std::string() : describeSqlite(impl_->db, rc);
    sqlite3_reset(s); // repeats the last step's code, already kept
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    fail(why);
    return false;
}

PrefsTransaction::PrefsTransaction(PrefsStore& store) {
    impl_ = store.impl_ && store.impl_->db && store.impl_->selectOne ? store.impl_.get() : nullptr;
    if (!impl_) {
        fail("the store is not open");
        return;
    }
    if (!sqlite3_get_autocommit(impl_->db)) {
        impl_ = nullptr; // not ours to roll back
        fail("another transaction is open on this store");
        return;
    }
    // IMMEDIATE: the write lock now (waiting the store's busy timeout), so
    // nothing read here changes before the commit.
    const int rc = sqlite3_exec(impl_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail("cannot begin: " + describeSqlite(impl_->db, rc));
        rollBack();
        return;
    }
    open_ = true;
}

PrefsTransaction::~PrefsTransaction() {
    if (open_) rollBack();
}

void PrefsTransaction::fail(std::string why) {
    if (failure_.empty()) failure_ = why.empty() ? std::string("failed") : std::move(why);
}

void PrefsTransaction::rollBack() {
    open_ = false;
    // Some errors (a full disk, a lost lock) end the transaction already.
    if (!impl_ || sqlite3_get_autocommit(impl_->db)) return;
    const int rc = sqlite3_exec(impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) logLine("prefs: cannot roll back a failed transaction: " + describeSqlite(impl_->db, rc));
}

bool PrefsTransaction::hasKey(std::string_view key) {
    if (!ok()) return false;
    Step s{impl_->selectOne, key};
    if (!run(s)) {
        failure_ = "could not read " + quoted(key) + ": " + failure_;
        return false;
    }
    return s.row;
}

int32_t PrefsTransaction::getInt(std::string_view key) {
    if (!ok()) return 0;
    Step s{impl_->selectOne, key};
    if (!run(s)) {
        failure_ = "could not read " + quoted(key) + ": " + failure_;
        return 0;
    }
    return s.row ? clampToInt32(s.column) : 0;
}

void PrefsTransaction::setInt(std::string_view key, int32_t value) {
    keys_.push_back(quoted(key));
    if (!ok()) return;
    Step s{impl_->upsert, key, true, value};
    if (!run(s)) failure_ = quoted(key) + " = " + std::to_string(value) + ": " + failure_;
}

int32_t PrefsTransaction::addSaturating(std::string_view key, int32_t delta) {
    const int32_t old = getInt(key);
    if (!ok()) {
        keys_.push_back(quoted(key));
        return old;
    }
    // 64 bits: two 32-bit numbers cannot overflow before the clamp.
    const int32_t sum = clampToInt32(static_cast<sqlite3_int64>(old) + delta);
    setInt(key, sum);
    return ok() ? sum : old;
}

bool PrefsTransaction::commit() {
    if (finished_) {
        logLine("prefs: a transaction was committed twice; the second commit saves nothing");
        return false;
    }
    finished_ = true;
    if (ok() && open_) {
        const int rc = sqlite3_exec(impl_->db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            open_ = false;
            if (!impl_->standIn) return true;
            // In memory in place of a file that could not be opened: held, not saved, as setInt does.
            logLine("prefs: " + keyList() + " " + (keys_.size() == 1 ? "is" : "are") +
                    " kept for this run only: " + impl_->unsaved);
            return false;
        }
        fail("cannot commit: " + describeSqlite(impl_->db, rc));
    }
    rollBack();
    logLine("prefs: could not save " + (keys_.empty() ? std::string("a transaction") : keyList() + " together") +
            ": " + failure_ + "; every old value is kept");
    return false;
}

std::string PrefsTransaction::keyList() const {
    std::string keys;
    for (const std::string& k : keys_) keys += (keys.empty() ? "" : ", ") + k;
    return keys;
}

} // namespace engine
