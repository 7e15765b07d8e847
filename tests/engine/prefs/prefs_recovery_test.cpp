// A preference file that is corrupt or not ours is moved aside, never
// deleted and never a crash, and a fresh store takes its place.
#include "engine/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <random>

namespace {

using engine::PrefsOpenStatus;
using engine::PrefsStore;
using prefs_test::fileExists;
using prefs_test::readFile;
using prefs_test::writeFile;

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// A real store with enough keys to span several pages, closed cleanly.
std::string healthyStoreBytes(const std::string& scratchPath) {
    {
        auto opened = PrefsStore::open(scratchPath);
        for (int i = 0; i < 600; ++i) opened.store.setInt("MAP_" + std::to_string(i) + "_LEVEL_1", i);
    }
    return readFile(scratchPath);
}

std::string foreignDatabaseBytes(const std::string& scratchPath) {
    sqlite3* db = nullptr;
    sqlite3_open(scratchPath.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return readFile(scratchPath);
}

// "YYYYMMDDTHHMMSSZ", optionally followed by "-N".
bool isUtcStamp(const std::string& s) {
    const std::string shape = "DDDDDDDDTDDDDDDZ";
    if (s.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'D' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != shape[i]) return false;
    const std::string rest = s.substr(shape.size());
    if (rest.empty()) return true;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return rest.size() >= 2 && rest[0] == '-' && std::all_of(rest.begin() + 1, rest.end(), digit);
}

std::vector<std::string> dirEntries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class PrefsRecoveryTest : public testing::Test {
protected:
    // Opens the store over `bytes` and checks everything the recovery promises:
    // the old bytes kept under the new name, one log line naming both paths,
    // and a fresh store that works and survives a reopen.
    void expectMovedAsideAndFresh(const std::string& bytes) {
        writeFile(path_, bytes);
        engine::LogCapture log;
        {
            auto opened = PrefsStore::open(path_);
            ASSERT_EQ(opened.status, PrefsOpenStatus::Recovered);
            const std::string& aside = opened.movedAsidePath;
            const std::string prefix = path_ + ".corrupt-";
            ASSERT_EQ(aside.substr(0, prefix.size()), prefix);
            EXPECT_TRUE(isUtcStamp(aside.substr(prefix.size()))) << aside;
            EXPECT_EQ(readFile(aside), bytes) << "the unusable file is kept byte for byte";

            const std::vector<std::string> lines = log.lines();
            ASSERT_EQ(lines.size(), 1u);
            const std::string& line = lines[0];
            EXPECT_NE(line.find(path_ + " "), std::string::npos) << line;
            EXPECT_NE(line.find(aside), std::string::npos) << line;
            EXPECT_NE(line.find("fresh store"), std::string::npos) << line;

            PrefsStore& store = opened.store;
            EXPECT_TRUE(store.writable());
            EXPECT_TRUE(store.keys().empty());
            ASSERT_TRUE(store.setInt("COINS", 1000));
        }
        log.clear();
        const size_t asideFiles = countAsideFiles();
        auto reopened = PrefsStore::open(path_);
        EXPECT_EQ(reopened.status, PrefsOpenStatus::Opened);
        EXPECT_EQ(reopened.store.getInt("COINS"), 1000);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(countAsideFiles(), asideFiles) << "the fresh store is not moved aside again";
    }

    size_t countAsideFiles() const {
        const auto names = dirEntries(dir_.path());
        return static_cast<size_t>(std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return n.find(".corrupt-") != std::string::npos;
        }));
    }

    prefs_test::ScratchDir dir_;
    prefs_test::ScratchDir scratch_; // where good files are made before they are damaged
    std::string path_ = dir_.file("prefs.db");
};

TEST_F(PrefsRecoveryTest, UnusableFilesAreMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    };
    const std::string healthy = healthyStoreBytes(scratch_.file("healthy.db"));
    ASSERT_GT(healthy.size(), 3u * 4096) << "the damaged cases need a store of several pages";
    const std::string magic("SQLite format 3\0", 16);
    const Case cases[] = {
        {"random bytes", [] { return randomBytes(8192, 1); }},
        {"a short text file", [] { return std::string("COINS=1000\n"); }},
        {"a store cut in half", [&] { return healthy.substr(0, healthy.size() / 2); }},
        {"a store cut to one page", [&] { return healthy.substr(0, 4096); }},
        {"a store cut inside its header", [&] { return healthy.substr(0, 60); }},
        {"the header of a store over random pages", [&] { return healthy.substr(0, 100) + randomBytes(8092, 2); }},
        {"the database magic over random bytes", [&] { return magic + randomBytes(8176, 3); }},
        {"a store with a page overwritten", [&] {
             std::string s = healthy;
             const std::string junk = randomBytes(4096, 4);
             s.replace(2 * 4096, 4096, junk);
             return s;
         }},
        {"another program's database", [&] { return foreignDatabaseBytes(scratch_.file("foreign.db")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directory(dir_.path());
        expectMovedAsideAndFresh(c.bytes());
    }
}

TEST_F(PrefsRecoveryTest, CompanionFilesMoveWithTheCorruptFile) {
    const std::string wal = randomBytes(5000, 5), junk = randomBytes(8192, 7);
    writeFile(path_ + "-wal", wal);
    writeFile(path_ + "-shm", randomBytes(32768, 6));
    writeFile(path_, junk);
    auto opened = PrefsStore::open(path_);
    ASSERT_EQ(opened.status, PrefsOpenStatus::Recovered);
    EXPECT_EQ(readFile(opened.movedAsidePath), junk);
    EXPECT_EQ(readFile(opened.movedAsidePath + "-wal"), wal);
    // The -shm is only an index SQLite rebuilds from the -wal whenever it
    // looks at one, so its bytes may change; it must still travel along.
    EXPECT_TRUE(fileExists(opened.movedAsidePath + "-shm"));
    ASSERT_TRUE(opened.store.setInt("SOUND", 1));
    EXPECT_EQ(opened.store.keys(), std::vector<std::string>{"SOUND"}) << "nothing of the old -wal was replayed";
}

TEST_F(PrefsRecoveryTest, RepeatedCorruptionKeepsEveryOldFile) {
    std::vector<std::string> asides;
    for (unsigned round = 0; round < 3; ++round) {
        // The file alone is damaged each time; a -wal kept from the fresh
        // store would still hold good copies of its pages, and SQLite would
        // rightly read those instead.
        std::filesystem::remove(path_ + "-wal");
        std::filesystem::remove(path_ + "-shm");
        writeFile(path_, randomBytes(4096, 10 + round));
        auto opened = PrefsStore::open(path_);
        ASSERT_EQ(opened.status, PrefsOpenStatus::Recovered);
        asides.push_back(opened.movedAsidePath);
    }
    // Usually all three land in the same second, so the names must differ by suffix.
    std::sort(asides.begin(), asides.end());
    EXPECT_EQ(std::unique(asides.begin(), asides.end()), asides.end());
    for (unsigned round = 0; round < 3; ++round) EXPECT_TRUE(fileExists(asides[round])) << asides[round];
}

TEST_F(PrefsRecoveryTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    writeFile(path_, "");
    engine::LogCapture log;
    auto opened = PrefsStore::open(path_);
    EXPECT_EQ(opened.status, PrefsOpenStatus::Created);
    EXPECT_TRUE(opened.movedAsidePath.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(opened.store.setInt("COINS", 1));
    EXPECT_EQ(dirEntries(dir_.path()), (std::vector<std::string>{"prefs.db", "prefs.db-shm", "prefs.db-wal"}));
}

} // namespace
