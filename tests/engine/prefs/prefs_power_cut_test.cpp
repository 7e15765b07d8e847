// Power cuts at random moments, played by a VFS that keeps only what the last
// sync made durable plus a random part (some of it torn) of what was written
// since: every write the store confirmed survives, and the file opens
// cleanly. The same cuts against the same table with synchronous writes off
// must lose confirmed writes, or this test could not tell.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"
#include "tests/support/fault_vfs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <random>

namespace {

using engine::PrefsOpenStatus;
using engine::PrefsStore;
using test_support::FaultVfs;

constexpr int kCuts = 1000;
using prefs_test::rotatingKey;

// One writer under test: opens the file, writes one key, reads everything.
struct Writer {
    std::function<bool(const std::string& path)> open; // false when the file did not open cleanly
    std::function<bool(const std::string& key, int32_t value)> write;
    std::function<std::optional<std::map<std::string, int32_t>>()> readAll;
    std::function<void()> close;
};

Writer theStore() {
    auto store = std::make_shared<std::optional<PrefsStore>>();
    Writer w;
    w.open = [store](const std::string& path) {
        engine::LogCapture log;
        auto opened = PrefsStore::open(path);
        const bool clean = (opened.status == PrefsOpenStatus::Opened || opened.status == PrefsOpenStatus::Created) &&
                           log.lines().empty();
        store->emplace(std::move(opened.store));
        return clean;
    };
    w.write = [store](const std::string& key, int32_t value) { return (*store)->setInt(key, value); };
    w.readAll = [store]() -> std::optional<std::map<std::string, int32_t>> {
        auto entries = (*store)->entries();
        if (!entries) return std::nullopt;
        std::map<std::string, int32_t> out;
        for (const auto& e : *entries) out[e.key] = e.value;
        return out;
    };
    w.close = [store] { store->reset(); };
    return w;
}

// The store's table and journal, but with synchronous writes off.
Writer unsyncedSqlite() {
    auto db = std::make_shared<sqlite3*>(nullptr);
    Writer w;
    w.open = [db](const std::string& path) {
        if (sqlite3_open(path.c_str(), db.get()) != SQLITE_OK) return false;
        return sqlite3_exec(*db,
                            "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;"
                            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
                            " WITHOUT ROWID;",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    w.write = [db](const std::string& key, int32_t value) {
        const std::string sql = "INSERT OR REPLACE INTO prefs VALUES('" + key + "', " + std::to_string(value) + ")";
        return sqlite3_exec(*db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    w.readAll = [db]() -> std::optional<std::map<std::string, int32_t>> {
        std::map<std::string, int32_t> out;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(*db, "SELECT key, value FROM prefs", -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return std::nullopt;
        return out;
    };
    w.close = [db] {
        sqlite3_close(*db);
        *db = nullptr;
    };
    return w;
}

struct CutResults {
    int confirmed = 0;       // writes confirmed before their cut
    int lost = 0;            // confirmed writes whose value was gone after the cut
    int uncleanOpens = 0;    // files that did not open as a healthy store
};

// Writes keys in turn, cutting the power after a random number of disk
// operations, `cuts` times; after each cut checks every confirmed value.
CutResults runCuts(const Writer& w, const std::string& path, unsigned seed, int cuts) {
    FaultVfs vfs;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int64_t> opsBeforeCut(0, 120);
    std::map<std::string, int32_t> confirmed;
    CutResults r;
    int64_t counter = 0;
    std::optional<std::pair<std::string, int32_t>> inFlight; // the write the power cut interrupted
    for (int cut = 0; cut <= cuts; ++cut) {
        if (!w.open(path)) ++r.uncleanOpens;
        const auto held = w.readAll();
        for (const auto& [key, value] : confirmed) {
            if (!held) {
                ++r.lost;
                continue;
            }
            const auto it = held->find(key);
            const bool interruptedWriteLanded = inFlight && inFlight->first == key && it != held->end() &&
                                                it->second == inFlight->second;
            if (it == held->end() || (it->second != value && !interruptedWriteLanded)) ++r.lost;
        }
        if (held) confirmed = *held; // what is there now is what later cuts must keep
        if (cut == cuts) {
            w.close();
            break;
        }
        vfs.cutPowerAfter(opsBeforeCut(rng));
        inFlight.reset();
        while (!vfs.powerIsCut()) {
            const std::string key = rotatingKey(counter);
            const int32_t value = static_cast<int32_t>(++counter);
            const bool ok = w.write(key, value);
            if (ok && !vfs.powerIsCut()) {
                confirmed[key] = value;
                ++r.confirmed;
            } else {
                inFlight.emplace(key, value);
            }
        }
        w.close(); // with the power gone, nothing it does reaches the disk
        vfs.restoreAfterCut(rng);
    }
    return r;
}

TEST(PrefsPowerCut, NoConfirmedWriteIsLostAndTheFileOpensCleanly) {
    prefs_test::ScratchDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const CutResults r = runCuts(theStore(), dir.file("prefs.db"), seed, kCuts);
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.uncleanOpens, 0);
    EXPECT_GT(r.confirmed, kCuts) << "most cuts should come after some confirmed writes";
    RecordProperty("confirmed_writes", r.confirmed);
}

TEST(PrefsPowerCut, WithoutSynchronousWritesTheSameCutsLoseConfirmedWrites) {
    prefs_test::ScratchDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const CutResults r = runCuts(unsyncedSqlite(), dir.file("unsynced.db"), seed, kCuts);
    EXPECT_GT(r.lost + r.uncleanOpens, 0) << "the cuts found nothing to lose: they test nothing";
    RecordProperty("confirmed_writes", r.confirmed);
    RecordProperty("lost_writes", r.lost);
}

} // namespace
