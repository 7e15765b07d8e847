/*
 * Checks that SoundLibrary turns recipe files into clips by name, keeps what it made, and answers
 * a bad name or recipe with null and a log line. The fixture gives each test its own folder
 * holding one good and one bad recipe, and captures the log so tests can count lines. The last
 * test skips the fixture and loads the game's real sounds.
 */
#include "engine/audio/sound_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/log.h"

namespace fs = std::filesystem;
using namespace engine::audio;

namespace {

class SoundLibraryTest : public ::testing::Test {
protected:
    SoundLibraryTest()
        : dir(fs::path(REEDWATER_TEST_BIN_DIR) / ("sounds_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          system(AudioOptions{false, {}, 4}) {
        // Files left by an interrupted run would otherwise show up in names().
        fs::remove_all(dir);
        fs::create_directories(dir);
        write("beep", R"({"length": 0.2, "layers": [{"wave": "sine", "freq": 880, "duration": 0.1}]})");
        write("broken", R"({"length": 0.2, "layers": [{"wave": "kazoo", "freq": 880, "duration": 0.1}]})");
    }
    ~SoundLibraryTest() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }

    fs::path dir;
    AudioSystem system;
    // Declared after system, so the silent-device line logged while system is built is not
    // captured and counts start at zero.
    engine::LogCapture log;
};

TEST_F(SoundLibraryTest, RendersOnceAndCaches) {
    SoundLibrary lib(system, dir);
    const Clip* a = lib.clip("beep");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "beep");
    EXPECT_NEAR(a->seconds(), 0.2, 1e-4);
    fs::remove(dir / "beep.json"); // no second read
    EXPECT_EQ(lib.clip("beep"), a);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundLibraryTest, BadRecipeIsOneLineNamingFileAndField) {
    SoundLibrary lib(system, dir);
    EXPECT_EQ(lib.clip("broken"), nullptr);
    // The failure is remembered: asking again must not log a second line.
    EXPECT_EQ(lib.clip("broken"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines()[0];
    EXPECT_NE(line.find((dir / "broken.json").string()), std::string::npos) << line;
    EXPECT_NE(line.find("field \"layers[0].wave\": unknown oscillator \"kazoo\""), std::string::npos) << line;
}

TEST_F(SoundLibraryTest, MissingAndUnsafeNames) {
    SoundLibrary lib(system, dir);
    EXPECT_EQ(lib.clip("nothing_here"), nullptr);
    EXPECT_EQ(lib.clip("../beep"), nullptr);
    EXPECT_EQ(lib.clip(""), nullptr);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].find("nothing_here.json: no such file"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[1].find("not a sound name"), std::string::npos) << log.lines()[1];
}

TEST_F(SoundLibraryTest, ListsAndLoadsEverything) {
    SoundLibrary lib(system, dir);
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"beep", "broken"}));
    // The result counts failures: "beep" loads and "broken" does not, giving 1.
    EXPECT_EQ(lib.loadAll(), 1u);
    EXPECT_NE(lib.clip("beep"), nullptr);
}

TEST(SoundLibrary, TheGamesSoundsAllLoad) {
    // Created before the system here, so the silent-device line is captured and counted below.
    engine::LogCapture log;
    AudioSystem system(AudioOptions{false, {}, 4});
    SoundLibrary lib(system, fs::path(REEDWATER_CONTENT_DIR) / "sounds");
    EXPECT_GE(lib.names().size(), 15u);
    EXPECT_EQ(lib.loadAll(), 0u);
    EXPECT_TRUE(log.lines().size() == 1u) << "only the silent-device line";
}

} // namespace
