// Limits checked before the JSON parser runs: deeply nested or huge text is
// refused without being parsed, copied or recursed into.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "engine/data/json_limits.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_parser.h"
#include "engine/scene/template_cache.h"
#include "scene_test_types.h"

namespace {

// Drives the two limits, 64 levels of nesting and a maximum byte count, from the bare check up to
// a scene load. checkJsonLimits returns an empty string for acceptable text and the problem
// otherwise; parseScene puts the file name in front of that problem, and readTextFile applies the
// size limit to a file on disk. Messages are compared whole, so a change of wording or of a limit
// has to be made here too.
TEST(JsonLimitsTest, DepthCountsOnlyBracketsOutsideStrings) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // The brace in the objects case is level 1 and the brackets add 64, making 65. The siblings
    // reach only 1 + 60 = 61 at their deepest, although 121 brackets open in all. In the last case
    // the escaped backslash leaves the next quote free to close the string, so the 70 brackets
    // count.
    const Case cases[] = {
        {"at the limit", std::string(64, '[') + std::string(64, ']'), true},
        {"one past the limit", std::string(65, '[') + std::string(65, ']'), false},
        {"objects count as levels", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}", false},
        {"siblings do not add up", "[" + std::string(60, '[') + std::string(60, ']') + "," + std::string(60, '[') +
                                       std::string(60, ']') + "]",
         true},
        {"brackets inside a string", "[\"" + std::string(1000, '[') + "\"]", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"an escaped backslash does", "[\"\\\\\"," + std::string(70, '[') + "]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = engine::checkJsonLimits(c.text);
        EXPECT_EQ(problem.empty(), c.ok) << problem;
        if (!c.ok) {
            EXPECT_EQ(problem, "nested more than 64 levels deep");
        }
    }
    // The limit is inclusive: 7 bytes fail against 6 and pass against 7.
    EXPECT_EQ(engine::checkJsonLimits("[1,2,3]", 6), "file is 7 bytes, more than the limit of 6");
    EXPECT_EQ(engine::checkJsonLimits("[1,2,3]", 7), "");
}

TEST(JsonLimitsTest, TheSceneParserRefusesDeepAndHugeTextBeforeParsingIt) {
    // Left empty, because the text has to be refused before a component type is looked up.
    engine::ComponentRegistry types;
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // The nested texts are 100000 and 500000 bytes long, well under the size limit, so only depth
    // can refuse them. The spaces nest nothing, so only size can.
    const Case cases[] = {
        // Neither is valid JSON either: the message shows which check caught it.
        {"100000 open brackets", std::string(100000, '['), "s.json: nested more than 64 levels deep"},
        {"100000 open objects", [] {
             std::string s;
             for (int i = 0; i < 100000; ++i) s += "{\"a\":";
             return s;
         }(),
         "s.json: nested more than 64 levels deep"},
        {"more than 16 MiB", std::string(engine::kMaxDataFileBytes + 1, ' '),
         "s.json: file is " + std::to_string(engine::kMaxDataFileBytes + 1) + " bytes, more than the limit of " +
             std::to_string(engine::kMaxDataFileBytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::SceneParseResult r = engine::parseScene(c.text, "s.json", types, {});
        EXPECT_EQ(r.scene, nullptr);
        EXPECT_EQ(r.error, c.message);
    }
}

TEST(JsonLimitsTest, AHugeSceneFileIsRefusedWithoutReadingIt) {
    scenetest::ScratchContent content;
    const std::string path = content.dir() + "/scenes/Huge.json";
    // The file has to exist first, since resize_file throws when there is nothing to resize.
    content.writeScene("Huge", "{");
    std::filesystem::resize_file(path, engine::kMaxDataFileBytes + 1); // sparse: nothing is written
    std::string text, error;
    EXPECT_FALSE(engine::readTextFile(path, text, error));
    EXPECT_EQ(error, path + ": file is larger than " + std::to_string(engine::kMaxDataFileBytes) + " bytes");
    EXPECT_TRUE(text.empty());

    engine::World world;
    engine::SceneManager& scenes = engine::SceneManager::install(world, content.dir());
    engine::LogCapture log;
    // The manager reports this read failure as a missing scene and puts the reader's own error,
    // the real cause, in brackets.
    EXPECT_FALSE(scenes.loadScene("Huge"));
    EXPECT_TRUE(log.contains("scene \"Huge\" could not be loaded: there is no scene named \"Huge\" (" + error + ")"));
}

} // namespace
