// The program as a player or support runs it: flags, a headless run, the prefs tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("reedwater-program-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        prefs_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::vector<std::string>& args) {
        std::string cmd = quote(REEDWATER_BINARY);
        for (const auto& a : args) cmd += " " + quote(a);
        cmd += " >" + quote((dir_ / "out").string()) + " 2>" + quote((dir_ / "err").string()) + " </dev/null";
        const int status = std::system(cmd.c_str());
        Outcome r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir_ / "out");
        r.err = slurp(dir_ / "err");
        return r;
    }
    Outcome prefsTool(std::vector<std::string> words) {
        std::vector<std::string> args{"--prefs", prefs_, "prefs"};
        args.insert(args.end(), words.begin(), words.end());
        return run(args);
    }

    fs::path dir_;
    std::string prefs_;
};

TEST_F(Program, FlagsAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* mentions; // in stdout for 0, stderr otherwise
    };
    const Case cases[] = {
        {{"--help"}, 0, "--headless"},
        {{"--version"}, 0, "0."},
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
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--prefs", prefs_});
        const Outcome r = run(args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.mentions), std::string::npos) << r.out << r.err;
    }
    EXPECT_FALSE(fs::exists(prefs_)) << "a refused command line touched the store";
}

TEST_F(Program, AHeadlessRunGoesFromTheSplashToTheMainMenuAndEndsCleanly) {
    const std::string log = (dir_ / "game.log").string();
    const Outcome r = run({"--headless", "--seconds", "3", "--prefs", prefs_, "--log", log, "--seed", "7"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = slurp(log);
    const size_t splash = text.find("scene \"Splash\" loaded");
    const size_t menu = text.find("scene \"MainMenu\" loaded");
    ASSERT_NE(splash, std::string::npos) << text;
    ASSERT_NE(menu, std::string::npos) << text;
    EXPECT_LT(splash, menu);
    EXPECT_NE(r.out.find("scene \"MainMenu\" loaded"), std::string::npos) << "the log also goes to standard output";
}

TEST_F(Program, TwoSecondsAreNotEnoughToLeaveTheSplash) {
    const Outcome r = run({"--headless", "--seconds", "1.9", "--prefs", prefs_});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("MainMenu"), std::string::npos) << r.out;
}

TEST_F(Program, PrefsToolSetsGetsListsAndResets) {
    EXPECT_EQ(prefsTool({"set", "COINS", "-5"}).exitCode, 0);
    EXPECT_EQ(prefsTool({"set", "SOUND", "1"}).exitCode, 0);
    Outcome got = prefsTool({"get", "COINS"});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, "-5\n");
    Outcome listed = prefsTool({"list"});
    EXPECT_EQ(listed.out, "COINS -5\nSOUND 1\n");
    EXPECT_EQ(prefsTool({"reset"}).exitCode, 0);
    EXPECT_EQ(prefsTool({"list"}).out, "");
    EXPECT_EQ(prefsTool({"get", "COINS"}).exitCode, 1);
}

TEST_F(Program, PrefsToolRefusesBadValuesAndChangesNothing) {
    ASSERT_EQ(prefsTool({"set", "COINS", "100"}).exitCode, 0);
    for (const char* bad : {"12abc", "", "99999999999", "1.5", " 3", "0x10"}) {
        const Outcome r = prefsTool({"set", "COINS", bad});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_FALSE(r.err.empty()) << bad;
    }
    EXPECT_EQ(prefsTool({"get", "COINS"}).out, "100\n");
    EXPECT_EQ(prefsTool({"frobnicate"}).exitCode, 2);
}

} // namespace
