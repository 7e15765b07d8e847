// Writes that the disk or another process refuses: each one logs a line
// naming the key and the SQLite error, returns false and keeps the old value;
// a store that cannot be opened at all still lets the game run, in memory.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

using engine::PrefsOpenStatus;
using engine::PrefsStore;

class PrefsWriteFailureTest : public testing::Test {
protected:
    // A store holding COINS = 500, closed again.
    void seed() {
        auto opened = PrefsStore::open(path_);
        ASSERT_TRUE(opened.store.setInt("COINS", 500));
    }

    prefs_test::ScratchDir dir_;
    std::string path_ = dir_.file("prefs.db");
};

// Every write of a refusing store fails the same way and changes nothing.
void expectWritesRefused(PrefsStore& store, const char* sqliteCode) {
    engine::LogCapture log;
    EXPECT_FALSE(store.setInt("COINS", 900));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"COINS\""), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(sqliteCode), std::string::npos) << log.lines()[0];
    EXPECT_EQ(store.getInt("COINS"), 500) << "a failed write keeps the old value";

    log.clear();
    EXPECT_EQ(store.addSaturating("COINS", 100), 500);
    EXPECT_TRUE(log.contains("\"COINS\"")) << "the failed add is logged too";
    EXPECT_EQ(store.getInt("COINS"), 500);

    EXPECT_FALSE(store.setInt("NEW_KEY", 1));
    EXPECT_FALSE(store.hasKey("NEW_KEY"));

    log.clear();
    EXPECT_FALSE(store.deleteAll());
    EXPECT_TRUE(log.contains(sqliteCode));
    EXPECT_EQ(store.getInt("COINS"), 500) << "a failed deleteAll deletes nothing";
}

// Lowers the largest file size this process may write to 0 bytes, the way a
// full disk refuses every write, and puts the limit back afterwards.
class DiskFullForThisProcess {
public:
    DiskFullForThisProcess() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing us
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~DiskFullForThisProcess() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    DiskFullForThisProcess(const DiskFullForThisProcess&) = delete;
    DiskFullForThisProcess& operator=(const DiskFullForThisProcess&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(PrefsWriteFailureTest, FullDiskKeepsTheOldValueAndTheStoreRecoversAfterwards) {
    seed();
    auto opened = PrefsStore::open(path_);
    ASSERT_EQ(opened.status, PrefsOpenStatus::Opened);
    {
        DiskFullForThisProcess full;
        expectWritesRefused(opened.store, "SQLITE_IOERR");
    }
    // Space is back: the same store writes again, and the failed values never reached the file.
    ASSERT_TRUE(opened.store.setInt("SOUND", 0));
    auto other = PrefsStore::open(path_);
    EXPECT_EQ(other.store.getInt("COINS"), 500);
    EXPECT_FALSE(other.store.hasKey("NEW_KEY"));
    EXPECT_EQ(other.store.keys(), (std::vector<std::string>{"COINS", "SOUND"}));
}

TEST_F(PrefsWriteFailureTest, AWriteLockHeldElsewhereTimesOutAndKeepsTheOldValue) {
    seed();
    auto opened = PrefsStore::open(path_, {.busyTimeoutMs = 20});
    ASSERT_EQ(opened.status, PrefsOpenStatus::Opened);

    // Another process (the prefs tool, say) in the middle of a write transaction.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('OTHER', 1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    expectWritesRefused(opened.store, "SQLITE_BUSY");
    EXPECT_FALSE(opened.store.hasKey("OTHER")) << "an uncommitted write elsewhere is not seen";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // No cache: the other process's committed write is seen at once.
    EXPECT_EQ(opened.store.getInt("OTHER"), 1);
    EXPECT_TRUE(opened.store.setInt("COINS", 900));
    EXPECT_EQ(opened.store.getInt("COINS"), 900);
}

TEST_F(PrefsWriteFailureTest, ReadOnlyFileIsReadButRefusesWrites) {
    seed();
    prefs_test::runUnprivileged(dir_.path(), [&] {
        ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
        engine::LogCapture log;
        auto opened = PrefsStore::open(path_);
        ASSERT_EQ(opened.status, PrefsOpenStatus::ReadOnly);
        EXPECT_TRUE(log.contains("cannot be written")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_FALSE(opened.store.writable());
        EXPECT_EQ(opened.store.getInt("COINS"), 500);
        expectWritesRefused(opened.store, "SQLITE_READONLY");
    });
}

TEST_F(PrefsWriteFailureTest, ReadOnlyDirectoryWithoutCompanionsIsReadButRefusesWrites) {
    // A file restored from a backup into a directory we may not write: SQLite
    // can create neither its -wal nor its -shm there.
    seed();
    std::filesystem::remove(path_ + "-wal");
    std::filesystem::remove(path_ + "-shm");
    prefs_test::runUnprivileged(dir_.path(), [&] {
        ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
        engine::LogCapture log;
        auto opened = PrefsStore::open(path_);
        ASSERT_EQ(opened.status, PrefsOpenStatus::ReadOnly);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path_), std::string::npos) << log.lines()[0];
        EXPECT_EQ(opened.store.getInt("COINS"), 500);
        expectWritesRefused(opened.store, "SQLITE_READONLY");
    });
}

TEST_F(PrefsWriteFailureTest, ReadOnlyDirectoryStillWritesThroughTheKeptCompanions) {
    // The store keeps its -wal and -shm between runs, so a directory that
    // became read-only later does not stop saving: no new file is needed.
    seed();
    ASSERT_TRUE(prefs_test::fileExists(path_ + "-wal"));
    prefs_test::runUnprivileged(dir_.path(), [&] {
        ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
        {
            engine::LogCapture log;
            auto opened = PrefsStore::open(path_);
            ASSERT_EQ(opened.status, PrefsOpenStatus::Opened);
            EXPECT_TRUE(opened.store.setInt("COINS", 900));
            EXPECT_TRUE(log.lines().empty());
        }
        EXPECT_EQ(PrefsStore::open(path_).store.getInt("COINS"), 900);
    });
}

// A stand-in keeps this run's values so the game plays on, but no write it
// takes says it was saved.
void expectStandIn(PrefsStore& store, const std::string& triedPath) {
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.isStandIn());
    EXPECT_FALSE(store.savesWrites());
    EXPECT_EQ(store.path(), triedPath) << "the stand-in says where it tried";
    engine::LogCapture log;
    EXPECT_FALSE(store.setInt("COINS", 10));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"COINS\" = 10 is kept for this run only"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(store.getInt("COINS"), 10);
    EXPECT_EQ(store.addSaturating("COINS", 5), 15);
    EXPECT_FALSE(store.deleteAll());
}

TEST_F(PrefsWriteFailureTest, UnopenableStoreFallsBackToMemoryAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"a missing directory", dir_.file("no/such/dir/prefs.db")},
        {"a path that is a directory", dir_.path()},
        {"an empty path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        auto opened = PrefsStore::open(c.path);
        EXPECT_EQ(opened.status, PrefsOpenStatus::InMemory);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("progress will not be kept"), std::string::npos) << log.lines()[0];
        expectStandIn(opened.store, c.path);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path())) << "a directory given as the path is left alone";
}

TEST_F(PrefsWriteFailureTest, UnwritableDirectoryWithoutAFileFallsBackToMemory) {
    prefs_test::runUnprivileged(dir_.path(), [&] {
        ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
        engine::LogCapture log;
        auto opened = PrefsStore::open(path_);
        EXPECT_EQ(opened.status, PrefsOpenStatus::InMemory);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(path_), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("progress will not be kept"), std::string::npos) << log.lines()[0];
        expectStandIn(opened.store, path_);
        EXPECT_FALSE(prefs_test::fileExists(path_));
    });
}

} // namespace

namespace {

// A file that could not be opened is tried again when asked (the program asks
// at every scene load): a passing fault costs the run nothing more.
TEST_F(PrefsWriteFailureTest, AStandInTriesItsFileAgain) {
    struct Case {
        const char* name;
        bool savedProgressAppears; // another run saved progress there meanwhile
        std::vector<engine::PrefsEntry> after;
    };
    const Case cases[] = {
        {"the file is new: this run's values are saved into it", false, {{"COINS", 1000}, {"FIRST_LAUNCH", 1}}},
        {"the file holds saved progress: it stands", true, {{"COINS", 5000}, {"GUN_2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_); // a directory where the file belongs
        auto opened = PrefsStore::open(path_);
        ASSERT_EQ(opened.status, PrefsOpenStatus::InMemory);
        PrefsStore& store = opened.store;
        EXPECT_FALSE(store.setInt("FIRST_LAUNCH", 1));
        EXPECT_FALSE(store.setInt("COINS", 1000));

        engine::LogCapture log;
        EXPECT_FALSE(store.retryFile());
        EXPECT_FALSE(store.retryFile());
        EXPECT_TRUE(log.lines().empty()) << "a retry failing as the open did adds nothing to the log: " << log.lines()[0];
        EXPECT_EQ(store.getInt("COINS"), 1000);

        std::filesystem::remove(path_);
        if (c.savedProgressAppears) {
            auto other = PrefsStore::open(path_);
            ASSERT_TRUE(other.store.setInt("COINS", 5000));
            ASSERT_TRUE(other.store.setInt("GUN_2", 1));
        }
        log.clear();
        EXPECT_TRUE(store.retryFile());
        EXPECT_TRUE(log.contains("opened at last")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.savesWrites());
        EXPECT_FALSE(store.isStandIn());
        EXPECT_EQ(store.entries(), c.after);
        EXPECT_TRUE(store.setInt("SOUND", 0)) << "writes are saved again";
        EXPECT_EQ(PrefsStore::open(path_).store.getInt("SOUND"), 0);
    }
}

TEST_F(PrefsWriteFailureTest, AReadOnlyFileIsTriedAgainOnceItCanBeWritten) {
    seed();
    prefs_test::runUnprivileged(dir_.path(), [&] {
        ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
        auto opened = PrefsStore::open(path_);
        ASSERT_EQ(opened.status, PrefsOpenStatus::ReadOnly);
        EXPECT_FALSE(opened.store.savesWrites());
        EXPECT_NE(opened.store.unsavedReason().find(path_), std::string::npos) << opened.store.unsavedReason();
        EXPECT_FALSE(opened.store.retryFile());
        ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
        EXPECT_TRUE(opened.store.retryFile());
        EXPECT_TRUE(opened.store.setInt("COINS", 900));
        EXPECT_EQ(PrefsStore::open(path_).store.getInt("COINS"), 900);
    });
}

} // namespace
