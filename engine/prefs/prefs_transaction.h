#pragma once
// Writes that belong together: the keys of one player action (a purchase:
// the balance and the gun's key; a level's result: the balance and the next
// level's key) made in one SQLite transaction, committed at once or not at all.
//
//   engine::PrefsTransaction t(store);
//   t.setInt("COINS", left);
//   t.setInt("GUN_3", 1);
//   if (!t.commit()) { ...nothing was bought: every old value is kept... }
//
// The transaction takes the store's write lock when it begins, so what it
// reads cannot change under it, and its reads see its own writes. The first
// step that fails (the begin, a read, a write) ends it: later steps do
// nothing, and commit() rolls back, logs one line naming the keys and the
// SQLite error, and returns false. A transaction not committed is rolled back
// when it goes. Every result is checked; nothing here throws or aborts.
//
// commit() is true only when every write is durable, as setInt is. A store
// that does not save answers false like setInt too: a read-only one keeps
// every old value; a stand-in in memory (the file could not be opened) holds
// all the writes for this run only. Either way, read the store afterwards for
// what it holds.
//
// Callers must not: use the store itself (its setInt and the like) while a
// transaction on it is open, open two at once on one store, or keep one open
// across frames (another process waits for the lock meanwhile).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/prefs_store.h"

namespace engine {

class PrefsTransaction {
public:
    explicit PrefsTransaction(PrefsStore& store);
    ~PrefsTransaction(); // rolls back unless committed
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    bool hasKey(std::string_view key);
    int32_t getInt(std::string_view key); // 0 when absent, or once the transaction failed
    void setInt(std::string_view key, int32_t value);
    // Adds delta to the value (0 when absent), clamped to the 32-bit range;
    // returns the value the commit will write (the old one once it failed).
    int32_t addSaturating(std::string_view key, int32_t delta);

    // False once any step has failed.
    bool ok() const { return failure_.empty(); }
    // Makes every write durable at once: true when they all are. On false
    // (logged once) none of them is saved. Call it once.
    [[nodiscard]] bool commit();

private:
    struct Step;
    bool run(Step& step);
    void fail(std::string why);
    void rollBack();
    std::string keyList() const;

    PrefsStore::Impl* impl_ = nullptr;
    bool open_ = false;      // BEGIN ran and neither COMMIT nor ROLLBACK yet
    bool finished_ = false;  // commit() was called
    std::vector<std::string> keys_; // written, for the log line
    std::string failure_;
};

} // namespace engine
