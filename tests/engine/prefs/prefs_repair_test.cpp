// A file whose structure is sound but where some rows hold what no 32-bit
// key can hold (a hand edit that got past the table's check) keeps every
// other value: a copy of the file is kept, then only the bad rows are clamped
// or removed, one log line each.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>

namespace {

using engine::PrefsEntry;
using engine::PrefsOpenStatus;
using engine::PrefsStore;

// Runs SQL on the file the way a player with the sqlite3 shell could, with
// the table's check switched off for the session.
void handEdit(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const std::string all = "PRAGMA ignore_check_constraints = 1;" + sql;
    EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::map<std::string, std::string> rawRows(const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

TEST(PrefsRepair, OnlyTheRowsOutOfRangeAreMendedAndACopyIsKept) {
    struct Case {
        const char* name;
        const char* edit;            // applied to a store holding GUN_1 = 1, MAP_1_LEVEL_2 = 1 and COINS = 500
        std::vector<PrefsEntry> after; // what the store holds once opened
        size_t mendedRows;
    };
    const Case cases[] = {
        {"coins too large", "UPDATE prefs SET value = 99999999999 WHERE key = 'COINS'",
         {{"COINS", 2147483647}, {"GUN_1", 1}, {"MAP_1_LEVEL_2", 1}}, 1},
        {"coins too small", "UPDATE prefs SET value = -99999999999 WHERE key = 'COINS'",
         {{"COINS", -2147483647 - 1}, {"GUN_1", 1}, {"MAP_1_LEVEL_2", 1}}, 1},
        {"text and a fraction", "UPDATE prefs SET value = 'lots' WHERE key = 'COINS';"
                                "UPDATE prefs SET value = 1.5 WHERE key = 'GUN_1'",
         {{"MAP_1_LEVEL_2", 1}}, 2},
        {"a new bad row beside good ones", "INSERT INTO prefs VALUES('SOUND', x'00ff')",
         {{"COINS", 500}, {"GUN_1", 1}, {"MAP_1_LEVEL_2", 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_test::ScratchDir dir;
        const std::string path = dir.file("prefs.db");
        {
            auto made = PrefsStore::open(path);
            ASSERT_TRUE(made.store.setInt("GUN_1", 1));
            ASSERT_TRUE(made.store.setInt("MAP_1_LEVEL_2", 1));
            ASSERT_TRUE(made.store.setInt("COINS", 500));
        }
        handEdit(path, c.edit);
        const std::map<std::string, std::string> asEdited = rawRows(path);

        engine::LogCapture log;
        {
            auto opened = PrefsStore::open(path);
            ASSERT_EQ(opened.status, PrefsOpenStatus::Repaired);
            EXPECT_EQ(opened.store.entries(), c.after);
            const std::vector<std::string> lines = log.lines();
            ASSERT_EQ(lines.size(), c.mendedRows + 1) << "one line per mended row and one summary";
            for (size_t i = 0; i < c.mendedRows; ++i)
                EXPECT_TRUE(lines[i].find("removed it") != std::string::npos ||
                            lines[i].find("set it to") != std::string::npos)
                    << lines[i];
            EXPECT_NE(lines.back().find(opened.movedAsidePath), std::string::npos) << lines.back();
            EXPECT_EQ(rawRows(opened.movedAsidePath), asEdited) << "the copy holds the file as it was";
            EXPECT_TRUE(opened.store.setInt("COINS", 7)) << "the mended store saves";
        }
        log.clear();
        auto again = PrefsStore::open(path);
        EXPECT_EQ(again.status, PrefsOpenStatus::Opened);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_EQ(again.store.getInt("COINS"), 7);
    }
}

} // namespace
