// Where a windowed game's log file lives, from the environment.
#include "engine/log/log_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// An absent value and an empty string are different inputs: nullopt removes the variable, while ""
// leaves it set but empty. The 1 makes setenv overwrite a value left by the previous case.
void setOrUnset(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

TEST(LogLocation, TheStateFolderFromTheEnvironment) {
    struct Case {
        std::optional<std::string> xdgState, home;
        std::string file;
    };
    // An absolute XDG_STATE_HOME wins. Unset, empty and relative values all fall back to
    // .local/state under HOME, and without an absolute HOME either the result is an empty path.
    const Case cases[] = {
        {"/tmp/st", "/home/p", "/tmp/st/reedwater/reedwater.log"},
        {std::nullopt, "/home/p", "/home/p/.local/state/reedwater/reedwater.log"},
        {"", "/home/p", "/home/p/.local/state/reedwater/reedwater.log"},
        {"relative/state", "/home/p", "/home/p/.local/state/reedwater/reedwater.log"}, // ignored, as XDG says
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "not/absolute", ""},
    };
    const char* savedHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may stop being valid once the loop
    // changes the environment.
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    for (const Case& c : cases) {
        setOrUnset("XDG_STATE_HOME", c.xdgState);
        setOrUnset("HOME", c.home);
        EXPECT_EQ(engine::defaultLogFile("reedwater"), c.file) << c.xdgState.value_or("(unset)");
    }
    setOrUnset("HOME", home);
    ::unsetenv("XDG_STATE_HOME");
}

TEST(LogLocation, PreparingMakesTheFolderAndKeepsThePreviousRunOneStepBack) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time apart, and the removal below clears
    // what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("reedwater-logloc-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string file = (dir / "a" / "b" / "game.log").string();
    std::string why;
    ASSERT_TRUE(engine::prepareLogFile(file, why)) << why;
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // next call moves the file to game.log.1.
    std::ofstream(file) << "first run\n";
    ASSERT_TRUE(engine::prepareLogFile(file, why)) << why;
    EXPECT_FALSE(fs::exists(file)) << "the new run starts a fresh file";
    std::ifstream old(file + ".1");
    std::string line;
    std::getline(old, line);
    EXPECT_EQ(line, "first run");
    // A folder that cannot be made (a file stands in its way) is refused with a reason.
    std::ofstream((dir / "blocker").string()) << "x";
    EXPECT_FALSE(engine::prepareLogFile((dir / "blocker" / "game.log").string(), why));
    EXPECT_NE(why.find("blocker"), std::string::npos) << why;
    fs::remove_all(dir);
}

} // namespace
