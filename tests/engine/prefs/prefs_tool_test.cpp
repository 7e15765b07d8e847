// The preference tool: its four commands, and every refusal leaving the
// store exactly as it was.
#include "engine/prefs/prefs_tool.h"

#include "engine/prefs/prefs_store.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

namespace {

using engine::PrefsEntry;
using engine::PrefsStore;
using engine::runPrefsTool;

// Each test starts from a new in-memory store with the same three keys and drives the tool through
// run(). The exit codes expected throughout are 0 for success, 1 when a well-formed request cannot
// be carried out, and 2 when the request itself is refused.
class PrefsToolTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store_.setInt("COINS", 1000));
        ASSERT_TRUE(store_.setInt("GUN_1", 1));
        ASSERT_TRUE(store_.setInt("MAP_1_LEVEL_1", 1));
    }

    // Both streams are emptied first, so a check after run() sees the output of that one call.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return runPrefsTool(args, store_, out_, err_);
    }

    // entries() may hold no value; that case is compared as an empty list.
    std::vector<PrefsEntry> contents() const { return store_.entries().value_or(std::vector<PrefsEntry>{}); }

    PrefsStore store_ = PrefsStore::inMemory();
    std::ostringstream out_, err_;
};

TEST_F(PrefsToolTest, ListPrintsEverySortedEntryOnePerLine) {
    // Written last but expected first, so the order must come from sorting and not from insertion.
    ASSERT_TRUE(store_.setInt("A_FIRST", -7));
    EXPECT_EQ(run({"list"}), 0);
    EXPECT_EQ(out_.str(), "A_FIRST -7\nCOINS 1000\nGUN_1 1\nMAP_1_LEVEL_1 1\n");
    EXPECT_EQ(err_.str(), "");

    ASSERT_TRUE(store_.deleteAll());
    EXPECT_EQ(run({"list"}), 0);
    EXPECT_EQ(out_.str(), "") << "an empty store lists nothing";
}

TEST_F(PrefsToolTest, ListKeepsOddKeysFromOtherCodeOnOneLine) {
    ASSERT_TRUE(store_.deleteAll());
    ASSERT_TRUE(store_.setInt("two words", 1));
    // These keys go straight into the store, past the tool's own key check. In the listing a space
    // becomes \x20, a newline \x0a and the escape byte \x1b. A backslash is doubled, so a key that
    // contains the text \x20 cannot be mistaken for one with a space.
    ASSERT_TRUE(store_.setInt("line\nbreak\x1b", 2));
    ASSERT_TRUE(store_.setInt("back\\slash", 3));
    EXPECT_EQ(run({"list"}), 0);
    EXPECT_EQ(out_.str(), "back\\\\slash 3\nline\\x0abreak\\x1b 2\ntwo\\x20words 1\n");
}

TEST_F(PrefsToolTest, GetPrintsTheValueOrFailsForAnAbsentKey) {
    EXPECT_EQ(run({"get", "COINS"}), 0);
    EXPECT_EQ(out_.str(), "1000\n");

    ASSERT_TRUE(store_.setInt("ZERO", 0));
    EXPECT_EQ(run({"get", "ZERO"}), 0);
    EXPECT_EQ(out_.str(), "0\n") << "a stored 0 is present, not absent";

    // The key is well formed but absent, hence 1 here and not the 2 that a malformed key gets.
    EXPECT_EQ(run({"get", "MISSING"}), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("no key \"MISSING\""), std::string::npos) << err_.str();
}

TEST_F(PrefsToolTest, SetAcceptsEveryBase10Int32) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Both ends of the int32 range are included. The lowest is written as a subtraction because
    // 2147483648 alone does not fit a 32-bit int.
    const Case cases[] = {{"0", 0},         {"-0", 0},       {"42", 42},
                          {"-1", -1},       {"007", 7},      {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(run({"set", "COINS", c.text}), 0) << c.text << ": " << err_.str();
        EXPECT_EQ(store_.getInt("COINS"), c.value) << c.text;
        // A successful set is silent on both streams.
        EXPECT_EQ(out_.str() + err_.str(), "") << c.text;
    }
    EXPECT_EQ(run({"set", "NEW_KEY", "5"}), 0);
    EXPECT_EQ(store_.getInt("NEW_KEY"), 5) << "set creates an absent key";
}

TEST_F(PrefsToolTest, SetRefusesAnythingButABase10Int32AndChangesNothing) {
    // The whole text has to be a number: leading or trailing blanks, a plus sign, a fraction, an
    // exponent and a non-ASCII digit are all refused. 2147483648 and -2147483649 lie just one past
    // each end of the range.
    const char* bad[] = {"12abc", "", "99999999999", "1.5", " 3", "3 ", "+3", "0x10", "1e3", "2147483648",
                         "-2147483649", "-", "--1", "- 1", "١", "3\n", "abc"};
    const auto before = contents();
    for (const char* text : bad) {
        // The present key shows that a refusal does not overwrite, the absent one that it does not
        // create.
        for (const char* key : {"COINS", "ABSENT_KEY"}) {
            EXPECT_EQ(run({"set", key, text}), 2) << '"' << text << '"';
            EXPECT_NE(err_.str().find("invalid value"), std::string::npos) << err_.str();
            EXPECT_NE(err_.str().find("nothing was changed"), std::string::npos) << err_.str();
        }
    }
    EXPECT_EQ(contents(), before);
}

TEST_F(PrefsToolTest, KeysMustBeShortVisibleAsciiWithoutSpaces) {
    // The limit sits between these two: 256 characters are accepted below, 257 are refused.
    const std::string longest(256, 'K'), tooLong(257, 'K');
    // The NUL key needs its explicit length of 4; built from the bare literal it would end at the
    // NUL and become the valid key "NUL". DEL is 0x7f, one above '~', the last visible ASCII
    // character.
    const std::string refused[] = {"", tooLong, "A B", "TAB\tKEY", "NL\n", std::string("NUL\0", 4), "DEL\x7f",
                                   "caf\xc3\xa9"};
    const auto before = contents();
    for (const std::string& key : refused) {
        EXPECT_EQ(run({"set", key, "1"}), 2) << key;
        EXPECT_NE(err_.str().find("invalid key"), std::string::npos) << err_.str();
        EXPECT_EQ(run({"get", key}), 2) << key;
        // The first newline must also be the last character, so a raw newline from the key "NL\n"
        // would fail here.
        EXPECT_EQ(err_.str().find('\n'), err_.str().size() - 1) << "the key is printed escaped, on one line";
    }
    EXPECT_EQ(contents(), before);

    EXPECT_EQ(run({"set", longest, "1"}), 0) << err_.str();
    // '!' (0x21) and '~' (0x7e) are the two ends of the visible ASCII range.
    EXPECT_EQ(run({"set", "!~punct.-_#", "2"}), 0) << err_.str();
    EXPECT_EQ(store_.getInt(longest), 1);
    EXPECT_EQ(store_.getInt("!~punct.-_#"), 2);
}

TEST_F(PrefsToolTest, ResetDeletesEveryKey) {
    EXPECT_EQ(run({"reset"}), 0);
    EXPECT_TRUE(contents().empty());
    EXPECT_EQ(out_.str() + err_.str(), "");
}

TEST_F(PrefsToolTest, AnythingElsePrintsUsageAndChangesNothing) {
    // Command names are matched by exact case and argument counts are exact. "reset now" must
    // therefore delete nothing, and the comparison with the earlier contents at the end covers all
    // of the requests together.
    const std::vector<std::vector<std::string>> requests = {
        {},
        {""},
        {"frobnicate"},
        {"LIST"},
        {"--help"},
        {"list", "extra"},
        {"get"},
        {"get", "COINS", "extra"},
        {"set"},
        {"set", "COINS"},
        {"set", "COINS", "1", "2"},
        {"reset", "now"},
    };
    const auto before = contents();
    for (const auto& args : requests) {
        EXPECT_EQ(run(args), 2) << testing::PrintToString(args);
        EXPECT_NE(err_.str().find("usage:"), std::string::npos) << testing::PrintToString(args);
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_EQ(contents(), before);
}

TEST(PrefsToolFailure, AWriteTheStoreRefusesExitsOneWithTheReason) {
    prefs_test::ScratchDir dir;
    const std::string path = dir.file("prefs.db");
    // The short busy timeout keeps the refused writes below from stalling the test.
    auto opened = PrefsStore::open(path, {.busyTimeoutMs = 10});
    ASSERT_TRUE(opened.store.setInt("COINS", 1000));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the tool's writes
    // meet SQLITE_BUSY.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    std::ostringstream out, err;
    EXPECT_EQ(runPrefsTool({"set", "COINS", "5"}, opened.store, out, err), 1);
    EXPECT_NE(err.str().find("SQLITE_BUSY"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("COINS was not changed"), std::string::npos) << err.str();
    // This test calls the tool without run(), so it clears err by hand. out is left alone, and its
    // check below covers both calls.
    err.str("");
    EXPECT_EQ(runPrefsTool({"reset"}, opened.store, out, err), 1);
    EXPECT_NE(err.str().find("nothing was deleted"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The other connection changed nothing, so 1000 means that neither the set nor the reset got
    // through.
    EXPECT_EQ(opened.store.getInt("COINS"), 1000);
}

} // namespace

namespace {

TEST(PrefsToolFailure, AStoreThatCouldNotBeOpenedServesNothing) {
    prefs_test::ScratchDir dir;
    auto opened = PrefsStore::open(dir.path()); // a directory where the file belongs
    ASSERT_TRUE(opened.store.isStandIn());
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // All four requests are well formed, so each one exits with 1 and its own message, not with
    // the usage text.
    const Case cases[] = {
        {{"set", "COINS", "5"}, "COINS was not saved"},
        {{"get", "COINS"}, "cannot read COINS"},
        {{"list"}, "cannot list the saved values"},
        {{"reset"}, "nothing was deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::ostringstream out, err;
        EXPECT_EQ(runPrefsTool(c.args, opened.store, out, err), 1);
        EXPECT_EQ(out.str(), "");
        const std::string said = err.str();
        // Position 0 means the line begins with this text; merely containing it is not enough.
        EXPECT_EQ(said.find(std::string("prefs: ") + c.says), 0u) << said;
        EXPECT_NE(said.find(dir.path()), std::string::npos) << "the line says where it tried: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_FALSE(opened.store.hasKey("COINS"));
}

} // namespace
