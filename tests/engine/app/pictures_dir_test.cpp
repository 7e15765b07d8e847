// Where F12's screenshots go: the XDG pictures folder from the environment or
// user-dirs.dirs, else ~/Pictures; and fresh names for two shots in a second.
#include "engine/app/pictures_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks how the pictures folder is chosen and how a screenshot gets its file name, using the
// process's real environment and a scratch folder. SetUp makes the folder and saves three
// variables; TearDown puts them back and deletes the folder, so no test leaks settings into the
// next. The choice goes from the XDG_PICTURES_DIR variable to the user-dirs.dirs line, then to
// Pictures under HOME, and is empty without a HOME.
class PicturesDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("reedwater-pictures-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
        // TearDown restores by index, so these names must keep the same order as its list. nullopt
        // records a variable that was not set, which differs from one set to an empty string.
        for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"})
            saved_.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"};
        for (size_t i = 0; i < saved_.size(); ++i) set(names[i], saved_[i]);
        fs::remove_all(dir_);
    }
    static void set(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }
    fs::path dir_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(PicturesDir, FromTheEnvironmentTheUserDirsFileOrTheDefault) {
    struct Case {
        const char* name;
        std::optional<std::string> home, envValue, fileLine;
        std::string expected;
    };
    const Case cases[] = {
        {"the environment wins", "/home/p", "/data/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/data/shots"},
        {"user-dirs.dirs with $HOME", "/home/p", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/p/Bilder"},
        {"user-dirs.dirs with a full path", "/home/p", std::nullopt, "XDG_PICTURES_DIR=\"/srv/pics\"", "/srv/pics"},
        {"set to HOME itself means none", "/home/p", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/\"", "/home/p/Pictures"},
        {"no file", "/home/p", std::nullopt, std::nullopt, "/home/p/Pictures"},
        {"a relative value is ignored", "/home/p", "shots", std::nullopt, "/home/p/Pictures"},
        {"no HOME", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("HOME", c.home);
        set("XDG_PICTURES_DIR", c.envValue);
        set("XDG_CONFIG_HOME", (dir_ / "config").string());
        // The file from the previous case is removed first, so a case without a fileLine really
        // runs with no file.
        fs::remove(dir_ / "config" / "user-dirs.dirs");
        if (c.fileLine) std::ofstream(dir_ / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << *c.fileLine << "\n";
        EXPECT_EQ(engine::picturesDir(), c.expected);
    }
}

TEST_F(PicturesDir, TwoShotsInOneSecondGetTwoNames) {
    const std::string first = engine::screenshotPath(dir_.string(), 1767000000);
    EXPECT_EQ(fs::path(first).parent_path(), dir_);
    EXPECT_EQ(fs::path(first).extension(), ".png");
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(fs::path(first).filename().string().rfind("reedwater-", 0), 0u) << first;
    // The first file has to exist on disk: the second call gets the same time, and only the taken
    // name makes it add -2.
    std::ofstream(first) << "png";
    const std::string second = engine::screenshotPath(dir_.string(), 1767000000);
    EXPECT_NE(second, first);
    EXPECT_NE(second.find("-2.png"), std::string::npos) << second;
}

} // namespace
