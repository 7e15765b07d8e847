// The store's contract on a healthy file: absent keys, round trips through a
// reopen, deleteAll, sorted listing, saturating adds, and where the file lives.
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <optional>

namespace {

using engine::PrefsEntry;
using engine::PrefsOpenStatus;
using engine::PrefsStore;

// GoogleTest builds a new fixture object for each TEST_F, so each test gets its own dir_ and
// starts without a file left by another.
class PrefsStoreTest : public testing::Test {
protected:
    // Opens the same path on each call, so a test can close a store and reopen it to see what
    // reached the disk. The result carries the status beside the store; the store closes when the
    // result goes out of scope.
    engine::PrefsOpenResult openStore() { return PrefsStore::open(path_); }

    prefs_test::ScratchDir dir_;
    // The initializer calls dir_.file(), and members are initialized in declaration order, so
    // path_ has to stay below dir_.
    std::string path_ = dir_.file("prefs.db");
};

TEST_F(PrefsStoreTest, FreshStoreHasNoKeysAndAMissingKeyReadsZero) {
    // The capture starts before the open, so lines logged while creating the file count against
    // the silence checked at the end.
    engine::LogCapture log;
    auto opened = openStore();
    EXPECT_EQ(opened.status, PrefsOpenStatus::Created);
    PrefsStore& store = opened.store;
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.writable());
    EXPECT_FALSE(store.hasKey("COINS"));
    EXPECT_EQ(store.getInt("COINS"), 0);
    EXPECT_TRUE(store.keys().empty());

    // A stored 0 is still a key: the first-launch marker relies on presence, not value.
    ASSERT_TRUE(store.setInt("FIRST_LAUNCH", 0));
    EXPECT_TRUE(store.hasKey("FIRST_LAUNCH"));
    EXPECT_FALSE(store.hasKey("first_launch")) << "keys are case-sensitive";
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << "a healthy store works silently; first line: " << log.lines().front();
}

TEST_F(PrefsStoreTest, ValuesSurviveCloseAndReopenIncludingExtremes) {
    const std::vector<PrefsEntry> values = {
        {"COINS", 1000},     {"MAX", INT32_MAX},          {"MIN", INT32_MIN}, {"MINUS_ONE", -1},
        {"ZERO", 0},         {"NEG", -123456789},         {"GUN_1", 1},       {"MAP_2_LEVEL_10", 1},
    };
    {
        // The inner scope closes the store before the reopen below, so the values are read back
        // through a new connection.
        auto opened = openStore();
        for (const auto& [key, value] : values) ASSERT_TRUE(opened.store.setInt(key, value)) << key;
        // Overwriting replaces; the last write is the one that survives.
        ASSERT_TRUE(opened.store.setInt("COINS", 5));
        ASSERT_TRUE(opened.store.setInt("COINS", 1000));
    }
    auto reopened = openStore();
    EXPECT_EQ(reopened.status, PrefsOpenStatus::Opened);
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reopened.store.hasKey(key)) << key;
        EXPECT_EQ(reopened.store.getInt(key), value) << key;
    }
    // Ten setInt calls were made for eight distinct keys; a count of eight shows that the two
    // overwrites of COINS added no entries.
    EXPECT_EQ(reopened.store.keys().size(), values.size());
}

// The main file's last change, after setting it to long ago: a later write
// of any kind moves it to now.
struct FileTime {
    // Call this only while no store is open on the path, or a write on close could replace the
    // stamp. The ASSERT inside returns from this helper alone: a failure is recorded, but the
    // calling test runs on.
    static void setLongAgo(const std::string& path) {
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // A failed stat also yields false, so a missing file fails an EXPECT_TRUE but would satisfy an
    // EXPECT_FALSE. Only whole seconds are compared.
    static bool untouched(const std::string& path) {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == 1000000000;
    }
};

TEST_F(PrefsStoreTest, ClosingCopiesTheLogIntoTheFileOnlyAfterARunThatChangedSomething) {
    // What the main file holds alone, without its -wal beside it.
    const auto mainFileAlone = [this](const std::string& key) {
        // Only the main file's bytes are copied, into another directory, so SQLite finds no log
        // next to the copy. A value still sitting only in the log would read as 0 here, since a
        // missing key reads zero.
        prefs_test::ScratchDir elsewhere;
        prefs_test::writeFile(elsewhere.file("copy.db"), prefs_test::readFile(path_));
        auto copy = PrefsStore::open(elsewhere.file("copy.db"));
        return copy.store.getInt(key);
    };
    { ASSERT_TRUE(openStore().store.setInt("COINS", 7)); }
    EXPECT_EQ(mainFileAlone("COINS"), 7) << "a run that wrote leaves its values in the main file";

    // Stamped after the writing run has closed, so a changed time can come only from the runs
    // below.
    FileTime::setLongAgo(path_);
    // Each pass opens, reads and closes at the end of the scope. Closing is the step under test:
    // copying the log into the file without need would move the stamp.
    for (int run = 0; run < 2; ++run) {
        auto opened = openStore();
        EXPECT_EQ(opened.store.getInt("COINS"), 7);
        EXPECT_EQ(opened.store.keys().size(), 1u);
    }
    EXPECT_TRUE(FileTime::untouched(path_)) << "runs that only read wrote the main file on their way out";

    { ASSERT_TRUE(openStore().store.setInt("COINS", 8)); }
    // The temporary store above is destroyed at the end of its statement, so the copy on close has
    // already happened when the time is checked.
    EXPECT_FALSE(FileTime::untouched(path_));
    EXPECT_EQ(mainFileAlone("COINS"), 8);
    EXPECT_EQ(openStore().store.getInt("COINS"), 8);
}

TEST_F(PrefsStoreTest, ListingIsSortedByBytesAndHoldsEveryEntry) {
    auto opened = openStore();
    PrefsStore& store = opened.store;
    for (const char* key : {"b", "MAP_1_LEVEL_2", "A", "MAP_1_LEVEL_10", "a"}) ASSERT_TRUE(store.setInt(key, 7));
    // Overwriting an existing key must change its value without adding a second entry or altering
    // its place in the order.
    ASSERT_TRUE(store.setInt("a", -3));
    // Byte order puts capitals before small letters, and LEVEL_10 before LEVEL_2 because '1' sorts
    // below '2'; digits are not compared as numbers.
    const std::vector<PrefsEntry> expected = {
        {"A", 7}, {"MAP_1_LEVEL_10", 7}, {"MAP_1_LEVEL_2", 7}, {"a", -3}, {"b", 7}};
    auto entries = store.entries();
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(*entries, expected);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"A", "MAP_1_LEVEL_10", "MAP_1_LEVEL_2", "a", "b"}));
}

TEST_F(PrefsStoreTest, DeleteAllRemovesEveryKeyDurablyAndTheStoreGoesOn) {
    {
        auto opened = openStore();
        for (const char* key : {"COINS", "SOUND", "MUSIC", "GUN_1", "SomePackageKey"})
            ASSERT_TRUE(opened.store.setInt(key, 1));
        ASSERT_TRUE(opened.store.deleteAll());
        EXPECT_TRUE(opened.store.keys().empty());
        EXPECT_FALSE(opened.store.hasKey("COINS"));
        ASSERT_TRUE(opened.store.deleteAll()) << "deleting from an empty store is fine";
        ASSERT_TRUE(opened.store.setInt("FIRST_LAUNCH", 1));
    }
    // The reopen proves two things at once: the five deleted keys stay gone, and the write made
    // after deleteAll was kept.
    auto reopened = openStore();
    EXPECT_EQ(reopened.store.keys(), std::vector<std::string>{"FIRST_LAUNCH"});
}

TEST_F(PrefsStoreTest, KeysAreTakenByteForByte) {
    // The store is generic: other packages' keys may hold anything.
    const std::string longKey(1000, 'k');
    // The length is passed explicitly because building a string from a plain char pointer would
    // stop at the NUL and give just "a".
    const std::string withNul("a\0b", 3);
    auto opened = openStore();
    PrefsStore& store = opened.store;
    for (const std::string& key : {std::string("with space"), std::string("caf\xc3\xa9"), longKey, withNul})
        ASSERT_TRUE(store.setInt(key, 42)) << key;
    // Had setInt cut the key at the NUL, the value would have been stored under "a" and this
    // lookup would find it.
    EXPECT_FALSE(store.hasKey("a")) << "a key with a NUL inside is not cut at the NUL";
    EXPECT_EQ(store.getInt(withNul), 42);
    EXPECT_EQ(store.getInt(longKey), 42);
    EXPECT_EQ(store.getInt("caf\xc3\xa9"), 42);
    EXPECT_EQ(store.keys().size(), 4u);
}

TEST_F(PrefsStoreTest, InMemoryStoreWorksButKeepsNothing) {
    PrefsStore store = PrefsStore::inMemory();
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.path().empty());
    ASSERT_TRUE(store.setInt("COINS", 12));
    EXPECT_EQ(store.addSaturating("COINS", 3), 15);
    EXPECT_EQ(store.getInt("COINS"), 15);
    // The first store is still alive and holds COINS here, so an empty list shows that in-memory
    // stores share no data.
    EXPECT_TRUE(PrefsStore::inMemory().keys().empty()) << "every in-memory store starts empty";
}

TEST_F(PrefsStoreTest, MovedStoreKeepsWorkingAndTheMovedFromOneRefusesSafely) {
    auto opened = openStore();
    ASSERT_TRUE(opened.store.setInt("COINS", 9));
    PrefsStore moved = std::move(opened.store);
    EXPECT_EQ(moved.getInt("COINS"), 9);
    EXPECT_EQ(moved.path(), path_);

    // Starts after the move and the valid reads, so the expected message can come only from using
    // the moved-from store.
    engine::LogCapture log;
    EXPECT_FALSE(opened.store.setInt("COINS", 1)); // NOLINT(bugprone-use-after-move): the misuse under test
    EXPECT_EQ(opened.store.getInt("COINS"), 0);
    EXPECT_TRUE(log.contains("the store is not open"));
    // The refused write carried the value 1; still reading 9 shows that it did not reach the store
    // that now owns the file.
    EXPECT_EQ(moved.getInt("COINS"), 9);
}

// ---------------------------------------------------------------------------
// Saturating add: coins are added to stored balances and must never wrap.
// ---------------------------------------------------------------------------

struct AddCase {
    // Doubles as the key in the store, so names must be unique: a repeated one would start from,
    // or overwrite, another case's result.
    const char* name;
    std::optional<int32_t> start; // nullopt: the key is absent
    int32_t delta;
    int32_t expected;
};

TEST_F(PrefsStoreTest, AddSaturatingClampsAtBothEndsAndPersists) {
    // The boundary cases come in pairs one step apart: INT32_MAX - 100 plus 100 lands exactly on
    // the top, while plus 101 is one too many and clamps to it. Adding the two extremes gives -1,
    // which fits and must not be clamped.
    const AddCase cases[] = {
        {"absent_plus", std::nullopt, 100, 100},
        {"absent_minus", std::nullopt, -5, -5},
        {"absent_min", std::nullopt, INT32_MIN, INT32_MIN},
        {"plain", 1000, 100, 1100},
        {"to_negative", 10, -25, -15},
        {"just_fits_top", INT32_MAX - 100, 100, INT32_MAX},
        {"over_top", INT32_MAX - 100, 101, INT32_MAX},
        {"at_top", INT32_MAX, 1, INT32_MAX},
        {"far_over_top", INT32_MAX, INT32_MAX, INT32_MAX},
        {"just_fits_bottom", INT32_MIN + 100, -100, INT32_MIN},
        {"under_bottom", INT32_MIN + 100, -101, INT32_MIN},
        {"at_bottom", INT32_MIN, -1, INT32_MIN},
        {"far_under_bottom", INT32_MIN, INT32_MIN, INT32_MIN},
        {"top_plus_bottom", INT32_MAX, INT32_MIN, -1},
        {"bottom_plus_top", INT32_MIN, INT32_MAX, -1},
        {"zero_delta", 77, 0, 77},
    };
    {
        auto opened = openStore();
        for (const AddCase& c : cases) {
            // Absent cases skip the write, so addSaturating itself has to create the key, counting
            // from 0: a delta of -5 stores -5.
            if (c.start) {
                ASSERT_TRUE(opened.store.setInt(c.name, *c.start)) << c.name;
            }
            // The returned sum and the stored value are checked separately, since an add could
            // report the clamped result and yet save something else.
            EXPECT_EQ(opened.store.addSaturating(c.name, c.delta), c.expected) << c.name;
            EXPECT_EQ(opened.store.getInt(c.name), c.expected) << c.name;
        }
    }
    auto reopened = openStore();
    for (const AddCase& c : cases) EXPECT_EQ(reopened.store.getInt(c.name), c.expected) << c.name << " after reopen";
}

// ---------------------------------------------------------------------------
// Where the file lives
// ---------------------------------------------------------------------------

TEST(PrefsPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A trailing slash must not be doubled: "/data/" and "/data" give the same path, and a home of
    // "/" gives "/.local" rather than "//.local".
    const Case cases[] = {
        {"/data", "/home/p", "/data/reedwater/prefs.db"},
        {"/data/", "/home/p", "/data/reedwater/prefs.db"},
        {"", "/home/p", "/home/p/.local/share/reedwater/prefs.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/reedwater/prefs.db"}, // XDG: relative is invalid
        {"", "/home/p/", "/home/p/.local/share/reedwater/prefs.db"},
        {"", "/", "/.local/share/reedwater/prefs.db"},
        {"", "", ""},
        {"", "not/absolute", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::prefsPathFor(c.xdg, c.home), c.expected) << "XDG_DATA_HOME=" << c.xdg << " HOME=" << c.home;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer getenv returned. The name is kept as a bare pointer, so it must outlive the guard;
    // the tests pass literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again rather than set to an empty value,
        // which getenv would report differently.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly undoing a change made in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Holds nullopt when the variable was not set, which keeps that state apart from one that was
    // set but empty.
    std::optional<std::string> old_;
};

TEST(PrefsPath, OpenDefaultCreatesTheDirectoryAndTheStore) {
    prefs_test::ScratchDir dir;
    // The test itself makes none of the directories deep, data and reedwater, so openDefault has
    // to cope with several missing levels.
    ScopedEnv xdg("XDG_DATA_HOME", dir.file("deep/data"));
    const std::string expected = dir.file("deep/data/reedwater/prefs.db");
    ASSERT_EQ(engine::defaultPrefsPath(), expected);
    {
        auto opened = PrefsStore::openDefault();
        EXPECT_EQ(opened.status, PrefsOpenStatus::Created);
        EXPECT_EQ(opened.store.path(), expected);
        ASSERT_TRUE(opened.store.setInt("COINS", 3));
    }
    EXPECT_TRUE(prefs_test::fileExists(expected));
    // A second openDefault must resolve to the same file and find the 3 saved by the closed store.
    EXPECT_EQ(PrefsStore::openDefault().store.getInt("COINS"), 3);
}

TEST(PrefsPath, OpenDefaultFallsBackToMemoryWithoutAHome) {
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "");
    engine::LogCapture log;
    auto opened = PrefsStore::openDefault();
    EXPECT_EQ(opened.status, PrefsOpenStatus::InMemory);
    EXPECT_FALSE(opened.store.persistent());
    // Counted before the setInt below, so the one line allowed here belongs to opening the store.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("progress will not be kept"));
    // Differs from a store made by inMemory(), whose setInt returns true. Here the caller expected
    // saving, so false means "not kept", although the value is held and can be read back.
    EXPECT_FALSE(opened.store.setInt("COINS", 1)) << "a write that is never saved must not say it was";
    EXPECT_EQ(opened.store.getInt("COINS"), 1) << "the value still holds for this run";
}

} // namespace
