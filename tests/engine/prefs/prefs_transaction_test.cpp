// Several keys in one commit: all of them are saved, or none is. Failures are
// injected inside SQLite (a trigger that refuses one key's writes, another
// connection holding the write lock), and each must leave every old value.
#include "engine/prefs/prefs_transaction.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "tests/support/failing_writes.h"

namespace {

using engine::PrefsStore;
using engine::PrefsTransaction;

// Every test starts with COINS = 500 and GUN_2 = 0 already saved, the old values that a failed
// transaction has to leave in place. Checks through onDisk() open the file anew, so they do not
// depend on what the store under test reports.
class PrefsTransactionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.setInt("COINS", 500));
        ASSERT_TRUE(store.setInt("GUN_2", 0));
    }
    // What a second process reading the file sees.
    int32_t onDisk(const char* key) { return PrefsStore::open(file.path()).store.getInt(key); }

    // Must stay above store: members are initialised in declaration order, and store opens
    // file.path().
    support::ScratchStoreFile file;
    PrefsStore store = PrefsStore::open(file.path(), {.busyTimeoutMs = 20}).store;
};

TEST_F(PrefsTransactionTest, ACommitSavesEveryKeyAndReadsInsideSeeTheTransactionsOwnWrites) {
    PrefsTransaction t(store);
    t.setInt("COINS", 200);
    EXPECT_EQ(t.getInt("COINS"), 200);
    EXPECT_FALSE(t.hasKey("MAP_1_LEVEL_2"));
    t.setInt("MAP_1_LEVEL_2", 1);
    EXPECT_TRUE(t.hasKey("MAP_1_LEVEL_2"));
    // 200 plus 2147483647 would overflow, so the sum stops at 2147483647, and that is the value
    // the commit saves.
    EXPECT_EQ(t.addSaturating("COINS", std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    t.setInt("GUN_2", 1);
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(onDisk("COINS"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(onDisk("GUN_2"), 1);
    EXPECT_EQ(onDisk("MAP_1_LEVEL_2"), 1);
    EXPECT_TRUE(store.setInt("COINS", 7)) << "the store writes on its own again after the commit";
}

// One way to make a transaction fail. inject receives holder by reference so that the lock case
// can hand its open connection back to the test; the trigger cases leave it null.
struct Failure {
    const char* what;
    std::function<void(const std::string& path, sqlite3*& holder)> inject;
    const char* logged; // in the one line that says so
};

TEST_F(PrefsTransactionTest, AnyFailedStepLeavesEveryOldValueAndSaysSoOnce) {
    // In the first case COINS = 100 is accepted before GUN_2 is refused, so it has to be undone.
    // In the second, GUN_2 and MAP_1_LEVEL_2 come after the refusal and must not be saved by
    // themselves. In the third, the write lock is never obtained.
    const Failure cases[] = {
        {"the second write fails after the first was made",
         [](const std::string& path, sqlite3*&) { support::failWritesOf(path, "GUN_2"); }, "injected write failure"},
        {"the first write fails: the later ones must not be made on their own",
         [](const std::string& path, sqlite3*&) { support::failWritesOf(path, "COINS"); }, "injected write failure"},
        {"another process holds the write lock",
         [](const std::string& path, sqlite3*& holder) {
             ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         "SQLITE_BUSY"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3* holder = nullptr;
        c.inject(file.path(), holder);
        // Capturing starts after the fault is set up, and the transaction is destroyed before the
        // lines are counted. The single line therefore has to cover three writes, the failed
        // commit and the destructor.
        engine::LogCapture log;
        {
            PrefsTransaction t(store);
            t.setInt("COINS", 100);
            t.setInt("GUN_2", 1);
            t.setInt("MAP_1_LEVEL_2", 1);
            EXPECT_FALSE(t.ok());
            EXPECT_FALSE(t.commit());
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        // All three keys are named in the order they were set, whichever of them was refused.
        EXPECT_NE(log.lines()[0].find("\"COINS\", \"GUN_2\", \"MAP_1_LEVEL_2\""), std::string::npos) << log.lines()[0];
        // The lock has to be gone before the store can write again at the end of this round.
        if (holder) sqlite3_close(holder); // rolls its own transaction back
        support::allowAllWrites(file.path());
        EXPECT_EQ(onDisk("COINS"), 500);
        EXPECT_EQ(onDisk("GUN_2"), 0);
        EXPECT_FALSE(store.hasKey("MAP_1_LEVEL_2"));
        // Writing 500 again also leaves COINS as the next case expects it.
        EXPECT_TRUE(store.setInt("COINS", 500)) << "no lock or transaction is left behind";
    }
}

TEST_F(PrefsTransactionTest, ATransactionThatIsNotCommittedSavesNothing) {
    {
        // Leaving the block without a commit discards the write.
        PrefsTransaction t(store);
        t.setInt("COINS", 1);
    }
    EXPECT_EQ(onDisk("COINS"), 500);
    // A new transaction on the same store also shows that the abandoned one no longer stands in
    // the way.
    PrefsTransaction t(store);
    t.setInt("COINS", 2);
    ASSERT_TRUE(t.commit());
    // Created after the first commit, so the one line counted belongs to the second.
    engine::LogCapture log;
    EXPECT_FALSE(t.commit()) << "a second commit saves nothing more";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(onDisk("COINS"), 2);
}

TEST(PrefsTransactionStandIn, AStandInHoldsEveryWriteForThisRunAndSaysItSavedNone) {
    support::ScratchStoreFile file;
    std::filesystem::create_directories(file.path()); // a directory where the file belongs
    PrefsStore store = PrefsStore::open(file.path()).store;
    ASSERT_TRUE(store.isStandIn());
    engine::LogCapture log;
    PrefsTransaction t(store);
    t.setInt("COINS", 5);
    t.setInt("GUN_1", 1);
    // The return value tells whether the writes were saved, not whether they can be read: the
    // commit fails, yet both values are readable below.
    EXPECT_FALSE(t.commit()) << "writes that are never saved must not say they were";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("\"COINS\", \"GUN_1\" are kept for this run only")) << log.lines()[0];
    EXPECT_EQ(store.getInt("COINS"), 5) << "both hold for this run";
    EXPECT_EQ(store.getInt("GUN_1"), 1);
}

TEST(PrefsTransactionInMemory, WorksOnAStoreInMemoryToo) {
    PrefsStore store = PrefsStore::inMemory();
    PrefsTransaction t(store);
    t.setInt("COINS", 5);
    t.setInt("GUN_1", 1);
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(store.getInt("COINS"), 5);
    EXPECT_EQ(store.getInt("GUN_1"), 1);
}

} // namespace
