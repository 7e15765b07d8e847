#pragma once
// Fault injection for the preference store, at the SQLite level: a trigger
// on the store's table that makes every write of the named keys fail inside
// SQLite (as an I/O error or a full disk would), added to the store's file
// from a second connection while the store is open. Writes of other keys, and
// every read, go on working, so a test can show that an action touching
// several keys is all or nothing.
//
//   support::ScratchStoreFile file;                     // a fresh store file
//   engine::PrefsStore store = engine::PrefsStore::open(file.path()).store;
//   support::failWritesOf(file.path(), "GUN_2");
//
// Link SQLite::SQLite3 with the test.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace support {

// A store file in a fresh directory of its own, removed with it.
class ScratchStoreFile {
public:
    // A fresh folder every time (mkdtemp): a name made of the process id could
    // meet a folder left by an earlier process with the same id (a killed run,
    // a death test's child), holding a store with that run's triggers in it.
    ScratchStoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reedwater-failing-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder in " << pattern;
        dir_ = pattern;
    }
    ~ScratchStoreFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchStoreFile(const ScratchStoreFile&) = delete;
    ScratchStoreFile& operator=(const ScratchStoreFile&) = delete;
    std::string path() const { return (dir_ / "prefs.db").string(); }

private:
    std::filesystem::path dir_;
};

// From now on every write of `key` to the store at `path` fails with
// "injected write failure" (SQLITE_CONSTRAINT_TRIGGER), and the failure ends
// the whole transaction it happens in, as a full disk or an I/O error does.
// The store must exist.
inline void failWritesOf(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    static int serial = 0;
    char* sql = sqlite3_mprintf("CREATE TRIGGER injected_failure_%d BEFORE INSERT ON prefs WHEN NEW.key = %Q "
                                "BEGIN SELECT RAISE(ROLLBACK, 'injected write failure'); END;",
                                ++serial, key.c_str());
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_free(sql);
    sqlite3_close(db);
}

// Every write of the store at `path` works again.
inline void allowAllWrites(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    std::string drops;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND name LIKE 'injected_failure_%'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        drops += std::string("DROP TRIGGER ") + reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + ";";
    sqlite3_finalize(s);
    EXPECT_EQ(sqlite3_exec(db, drops.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace support
