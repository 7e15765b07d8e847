// The program as a player or support runs it: flags, a headless run, the prefs tool.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"

using test_support::ProgramOutcome;
using test_support::readFile;

namespace {

// Each test launches the program with a command line and judges it by its exit code, its two
// output streams and the files it leaves behind. run() passes the arguments on as given, so a test
// adds --prefs itself, while prefsTool() takes just the words of the prefs command. Launches
// within a test share state through the store file, so their order matters: an early "set"
// prepares what a later run or "get" finds. Across the cases, exit code 2 means a refused command
// line and 1 a request that was understood but failed.
class Program : public ::testing::Test {
protected:
    // Must stay declared before prefs_, whose initialiser calls it: members are built in
    // declaration order.
    test_support::ProgramRunner runner_{"program"};
    const std::string prefs_ = runner_.prefs();
    ProgramOutcome run(const std::vector<std::string>& args) { return runner_.run(args); }
    ProgramOutcome prefsTool(std::vector<std::string> words) { return runner_.prefsTool(std::move(words)); }
};

TEST_F(Program, FlagsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* mentions; // in stdout for 0, stderr otherwise
    };
    // The text looked for is often the flag at fault by its absence, not the one given: a lone
    // --screenshot must be told about --frames, and --no-draw in a window about --headless.
    const Case cases[] = {
        {{"--help"}, 0, "--headless"},
        {{"--version"}, 0, "reedwater 0."},
        {{"--frames", "0"}, 2, "--frames"},
        {{"--frames", "ten"}, 2, "--frames"},
        {{"--seconds", "-1"}, 2, "--seconds"},
        {{"--frames", "5", "--seconds", "1"}, 2, "excludes"},
        {{"--seed", "x"}, 2, "--seed"},
        {{"--content", "/no/such/dir"}, 2, "--content"},
        {{"--bogus"}, 2, "--bogus"},
        {{"--size", "100x100"}, 2, "--size"},
        {{"--size", "1280x720x3"}, 2, "--size"},
        {{"--screenshot", "shot.png"}, 2, "--frames"},
        {{"--no-draw", "--frames", "5"}, 2, "--headless"},
        {{"--headless", "--no-draw", "--frames", "5", "--screenshot", "shot.png"}, 2, "--no-draw"},
        {{"--autoplay-plan", "win,jump"}, 2, "\"jump\""},
        {{"--autoplay-plan", "win,,idle"}, 2, "--autoplay-plan"},
        {{"--autoplay-plan", ""}, 2, "--autoplay-plan"},
        {{"--autoplay", "--autoplay-plan", "idle"}, 2, "excludes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The scratch store goes in front of the case's own flags, so a bad line that was accepted
        // after all would still not reach a real player's store.
        args.insert(args.begin(), {"--prefs", prefs_});
        const ProgramOutcome r = run(args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.mentions), std::string::npos) << r.out << r.err;
    }
    // Checked once after the loop, so it covers every launch above, --help and --version included.
    EXPECT_FALSE(std::filesystem::exists(prefs_)) << "a refused command line touched the store";
}

TEST_F(Program, AHeadlessRunGoesFromTheSplashToTheMainMenuAndEndsCleanly) {
    const std::string log = runner_.file("game.log");
    const ProgramOutcome r = run({"--headless", "--seconds", "3", "--prefs", prefs_, "--log", log, "--seed", "7"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFile(log);
    const size_t splash = text.find("scene \"Splash\" loaded");
    const size_t menu = text.find("scene \"MainMenu\" loaded");
    // Both finds are asserted before the comparison: npos is the largest size_t, so a menu that
    // never loaded would otherwise pass as coming after the splash.
    ASSERT_NE(splash, std::string::npos) << text;
    ASSERT_NE(menu, std::string::npos) << text;
    EXPECT_LT(splash, menu);
    EXPECT_NE(r.out.find("scene \"MainMenu\" loaded"), std::string::npos) << "the log also goes to standard output";
}

TEST_F(Program, InAWindowTheLogGoesToTheStateFolderHeadlessAndWithLogDashToStandardOutput) {
    // The launched program inherits XDG_STATE_HOME from this process, which moves its default log
    // under the test's own folder.
    const std::string state = runner_.file("state");
    const std::string file = state + "/reedwater/reedwater.log";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool inFile, onStdout;
    };
    const Case cases[] = {
        {"in a window", {"--frames", "5"}, true, false},
        {"in a window with --log -", {"--frames", "5", "--log", "-"}, false, true},
        {"headless", {"--headless", "--frames", "5"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the log file written by the first case would still be there for the next
        // two, which expect none.
        std::filesystem::remove_all(state);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--prefs", prefs_});
        const ProgramOutcome r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string line = "scene \"Splash\" loaded";
        // Comparing the two booleans checks absence as strictly as presence: a log that went to
        // both places fails.
        EXPECT_EQ(readFile(file).find(line) != std::string::npos, c.inFile) << readFile(file);
        EXPECT_EQ(r.out.find(line) != std::string::npos, c.onStdout) << r.out;
    }
    // The next windowed run keeps the previous run's log one step back.
    ASSERT_EQ(run({"--frames", "5", "--prefs", prefs_}).exitCode, 0);
    // Two runs are needed: the loop's last case cleared the folder and logged to standard output,
    // so the first run here writes the log and the second one moves it to ".1".
    ASSERT_EQ(run({"--frames", "5", "--prefs", prefs_}).exitCode, 0);
    EXPECT_NE(readFile(file + ".1").find("scene \"Splash\" loaded"), std::string::npos);
    ::unsetenv("XDG_STATE_HOME");
}

// The program ends without taking its window, GL context and libraries
// apart: what the run wrote up to its last frame must all be kept even so.
// Here the last thing the player does is switch the sound off, and the run
// ends in the frame after.
TEST_F(Program, WhatTheLastFramesWroteIsKeptWhenTheProgramEnds) {
    ASSERT_EQ(prefsTool({"set", "FIRST_LAUNCH", "1"}).exitCode, 0); // no prize panel over the menu
    const std::string script = runner_.file("sound_off.txt");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << "click SettingsButton\nclick SoundToggle\nwait 2 frames\nquit 4\n";
    const std::string log = runner_.file("game.log"), recording = runner_.file("recorded.txt");
    // The 1200 frames are just a ceiling; exit code 4 shows that the script's own quit ended the
    // run.
    const ProgramOutcome r = run({"--headless", "--frames", "1200", "--prefs", prefs_, "--replay", script, "--log",
                                  log, "--record", recording, "--seed", "3"});
    EXPECT_EQ(r.exitCode, 4) << "the exit code the script asked for\n" << r.err;
    // "get" fails for a key that was never written, so a printed 0 is a stored value, not a
    // default.
    EXPECT_EQ(prefsTool({"get", "SOUND"}).out, "0\n") << "the store keeps the last write";
    // The log reaches its file and standard output (buffered when it is a file) in full.
    for (const std::string& text : {readFile(log), r.out}) {
        EXPECT_NE(text.find("scene \"MainMenu\" loaded"), std::string::npos) << text;
        EXPECT_NE(text.find(":4: quit"), std::string::npos) << "the last line, written as the run ends\n" << text;
    }
    EXPECT_NE(readFile(recording).find("mouse down"), std::string::npos) << "the recording keeps the clicks";
}

// The lower bound to the 3 second run above. It looks for the bare scene name, so any mention of
// the menu in the output fails it, not just the "loaded" line.
TEST_F(Program, TwoSecondsAreNotEnoughToLeaveTheSplash) {
    const ProgramOutcome r = run({"--headless", "--seconds", "1.9", "--prefs", prefs_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("MainMenu"), std::string::npos) << r.out;
}

TEST_F(Program, PrefsToolSetsGetsListsAndResets) {
    EXPECT_EQ(prefsTool({"set", "COINS", "-5"}).exitCode, 0);
    EXPECT_EQ(prefsTool({"set", "SOUND", "1"}).exitCode, 0);
    ProgramOutcome got = prefsTool({"get", "COINS"});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, "-5\n");
    ProgramOutcome listed = prefsTool({"list"});
    EXPECT_EQ(listed.out, "COINS -5\nSOUND 1\n");
    EXPECT_EQ(prefsTool({"reset"}).exitCode, 0);
    EXPECT_EQ(prefsTool({"list"}).out, "");
    // A missing key is an error rather than 0, so a caller can tell the two apart.
    EXPECT_EQ(prefsTool({"get", "COINS"}).exitCode, 1);
}

TEST_F(Program, PrefsToolRefusesBadValuesAndChangesNothing) {
    ASSERT_EQ(prefsTool({"set", "COINS", "100"}).exitCode, 0);
    // A lenient parser would take a prefix of some of these, 12 from "12abc" or 1 from "1.5", or
    // skip the leading space; 99999999999 is beyond a 32-bit int, whose maximum is 2147483647.
    for (const char* bad : {"12abc", "", "99999999999", "1.5", " 3", "0x10"}) {
        const ProgramOutcome r = prefsTool({"set", "COINS", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_FALSE(r.err.empty()) << bad;
    }
    // Read after all the refusals, so a partly parsed value saved by any of them would show here
    // instead of 100.
    EXPECT_EQ(prefsTool({"get", "COINS"}).out, "100\n");
    EXPECT_EQ(prefsTool({"frobnicate"}).exitCode, 2);
}

TEST_F(Program, PrefsToolTellsAFailedSaveOnceAndExitsOne) {
    // Creates the store and gives it a value, so the last check can tell the old 100 from the
    // refused 5.
    ASSERT_EQ(prefsTool({"set", "COINS", "100"}).exitCode, 0);
    // Another program holds the write lock past the tool's wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
    // statement, and the tool's save would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProgramOutcome r = prefsTool({"set", "COINS", "5"});
    // The lock is let go before the final "get", and before any check that could fail.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    size_t told = 0;
    // Counts every occurrence by searching again from one past the last, so a failure reported by
    // two layers gives 2 and fails.
    for (size_t at = r.err.find("could not save"); at != std::string::npos; at = r.err.find("could not save", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << r.err;
    EXPECT_EQ(prefsTool({"get", "COINS"}).out, "100\n");
}

TEST_F(Program, PrefsToolWithAFileItCannotOpenServesNothing) {
    // A directory stands at the store's path, which SQLite cannot open as a database file.
    const std::string dir = runner_.file("a-directory");
    std::filesystem::create_directory(dir);
    struct Case {
        std::vector<std::string> words;
        const char* says;
    };
    const Case cases[] = {
        {{"set", "COINS", "5"}, "COINS was not saved"},
        {{"get", "COINS"}, "cannot read COINS"},
        {{"list"}, "cannot list the saved values"},
    };
    for (const Case& c : cases) {
        // Spelled out by hand because prefsTool() has no parameter for another store path.
        std::vector<std::string> args = {"--prefs", dir, "prefs"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const ProgramOutcome r = run(args);
        SCOPED_TRACE(c.words.front());
        // For "list" the exit code matters most: an empty store also prints nothing, but exits 0.
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// The folders above the picture do not exist, and the run must report that through its exit code,
// not just in a message, so a calling script notices.
TEST_F(Program, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const std::string shot = runner_.file("no/such/dir/shot.png");
    const ProgramOutcome r = run({"--headless", "--frames", "3", "--screenshot", shot, "--prefs", prefs_});
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_NE(r.err.find("was not saved"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

} // namespace
