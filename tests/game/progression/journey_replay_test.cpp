// The whole first journey through the game's program, driven by its own
// input from a replay script: splash, main menu, store (buy and select a gun
// with the first-launch coins), level screen, a level, and back to the menu.
// What the player did is then read back from the progress store with the
// program's own prefs tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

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

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("reedwater-journey-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        prefs_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program; its standard output and error are kept in the folder.
    int run(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::string cmd = quote(REEDWATER_BINARY);
        for (const auto& a : args) cmd += " " + quote(a);
        cmd += " >" + quote((dir_ / "out").string()) + " 2>" + quote((dir_ / "err").string()) + " </dev/null";
        const int status = std::system(cmd.c_str());
        if (out) *out = slurp(dir_ / "out");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::map<std::string, int> storedValues() {
        std::string listed;
        EXPECT_EQ(run({"--prefs", prefs_, "prefs", "list"}, &listed), 0);
        std::map<std::string, int> values;
        std::istringstream in(listed);
        std::string key;
        int value = 0;
        while (in >> key >> value) values[key] = value;
        return values;
    }

    fs::path dir_;
    std::string prefs_;
};

TEST_F(Journey, AFirstLaunchBuysAndSelectsAGunPlaysALevelAndComesBack) {
    const std::string log = (dir_ / "game.log").string();
    const int code = run({"--headless", "--size", "1280x720", "--seconds", "90", "--seed", "3", "--prefs", prefs_, "--log", log,
                          "--replay", std::string(REEDWATER_TEST_DATA_DIR) + "/journey.txt", "--ads-config",
                          std::string(REEDWATER_CONTENT_DIR) + "/ads/fast_test.json"});
    const std::string text = slurp(log);
    ASSERT_EQ(code, 0) << slurp(dir_ / "err") << text;

    // The scenes in the order the player went through them.
    size_t at = 0;
    for (const char* scene : {"Splash", "MainMenu", "Store", "LevelSelection", "Gameplay", "MainMenu"}) {
        const size_t found = text.find("scene \"" + std::string(scene) + "\" loaded", at);
        ASSERT_NE(found, std::string::npos) << scene << " after offset " << at << " in:\n" << text;
        at = found + 1;
    }

    EXPECT_NE(text.find("HandleOnInterstitialAdClosed event received"), std::string::npos)
        << "the interstitial after the gun was selected was closed by the player";

    std::map<std::string, int> v = storedValues();
    EXPECT_EQ(v["COINS"], 500) << "the 1000 of the prize less the 500 of the second gun";
    EXPECT_EQ(v["GUN_1"], 1);
    EXPECT_EQ(v["GUN_2"], 1);
    for (const char* key : {"GUN_3", "GUN_4", "GUN_5"}) EXPECT_EQ(v[key], 0) << key;
    EXPECT_EQ(v["CURRENT_GUN_NUM"], 2) << "the store opens on the selected gun next time";
    for (int m = 1; m <= 3; ++m) {
        EXPECT_EQ(v["MAP_" + std::to_string(m) + "_LEVEL_1"], 1) << "map " << m;
        EXPECT_EQ(v["MAP_" + std::to_string(m) + "_LEVEL_2"], 0) << "map " << m;
    }
    EXPECT_EQ(v.count("MAP_1_LEVEL_16"), 0u);
    EXPECT_EQ(v["FIRST_LAUNCH"], 1);
}

} // namespace
