/*
 * Turns an argument list into one quoted shell command, waits for it to end and returns its exit
 * code and captured output. Runs of one runner share its folder, so a store written by one run is
 * there for the next, while the two output files are overwritten each time.
 */
#pragma once
// Runs the game's program the way a player or support would, from tests: in
// a scratch folder of its own, with its output kept there for messages.
//   ProgramRunner p("journey");
//   auto r = p.run({"--headless", "--frames", "10", "--prefs", p.prefs()});
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

// A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'. An empty argument becomes '' and so still reaches the program.
inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ProgramOutcome {
    int exitCode = -1;
    std::string out, err;
};

class ProgramRunner {
public:
    explicit ProgramRunner(const std::string& purpose) {
        // The test info is null outside a running test, so construct runners only within one. Two
        // live at once in a test need different purposes, or the second wipes the first's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("reedwater-" + purpose + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ProgramRunner() { std::filesystem::remove_all(dir_); }
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::string prefs() const { return (dir_ / "prefs.db").string(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    ProgramOutcome run(const std::vector<std::string>& args) const {
        std::string cmd = shellQuote(REEDWATER_BINARY);
        for (const auto& a : args) cmd += " " + shellQuote(a);
        cmd += " >" + shellQuote(file("out")) + " 2>" + shellQuote(file("err")) + " </dev/null";
        const int status = std::system(cmd.c_str());
        ProgramOutcome r;
        // A program killed by a signal may show as 128 plus its number, since the shell reports
        // it: 139 for signal 11.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(dir_ / "out");
        r.err = readFile(dir_ / "err");
        return r;
    }
    // The program's prefs tool on this runner's store.
    ProgramOutcome prefsTool(std::vector<std::string> words) const {
        std::vector<std::string> args{"--prefs", prefs(), "prefs"};
        args.insert(args.end(), words.begin(), words.end());
        return run(args);
    }

private:
    std::filesystem::path dir_;
};

} // namespace test_support
