// Animation files: what a valid file yields, a table of bad files each
// refused with the file, the clip or controller and the field named, and
// every committed file under content/anims loading cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/anim_file.h"

namespace {

using engine::anim::parseAnimFile;

TEST(AnimFile, ReadsClipsAndControllers) {
    const auto r = parseAnimFile(R"({
      "clips": [ { "name": "paddle", "length": 1.2, "wrap": "once",
                   "tracks": [ { "path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [1.2, [0, 90, 0]]] },
                               { "property": "position", "keys": [[0.5, [1, 2, 3]]] } ] } ],
      "controllers": [ { "name": "dog", "default": "Idle",
                         "states": [ { "name": "Idle", "clip": "paddle" }, { "name": "Run", "clip": "paddle", "speed": 2 } ],
                         "transitions": [ { "from": "*", "to": "Run", "trigger": "Run" },
                                          { "from": "Run", "to": "Idle", "bool": "moving", "value": false, "duration": 0.3 } ] } ] })",
                                 "t.json");
    // Stops the test on a failed parse, since the lines below index into the data.
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.data.clips.size(), 1u);
    const auto& clip = *r.data.clips[0];
    EXPECT_EQ(clip.wrap, engine::anim::WrapMode::Once);
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[0].path, "Body");
    // The file gives rotations as angles in degrees. Sampling at 1.2 lands on the last key, [0,
    // 90, 0], so +Z should come out as (1, 0, 0), within rounding.
    const glm::vec3 turned = clip.tracks[0].sampleRotation(1.2f) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(turned.x, 1.0f, 1e-4f) << "90 degrees of yaw turn +Z to +X";
    EXPECT_EQ(clip.tracks[1].sampleVector(0), glm::vec3(1, 2, 3)) << "before the first key the first key holds";
    ASSERT_EQ(r.data.controllers.size(), 1u);
    const auto& dog = *r.data.controllers[0];
    EXPECT_EQ(dog.state("Run")->speed, 2.0f);
    // Transitions keep the file's order, so index 1 is Run to Idle, the one that waits for
    // "moving" to be false.
    EXPECT_FALSE(dog.transitions[1].boolValue);
    EXPECT_FLOAT_EQ(dog.transitions[1].duration, 0.3f);
}

// One refused input and a fragment its error must contain. Only the fragment is matched, so the
// rest of the message may change freely.
struct BadFile {
    std::string json;
    std::string mustSay;
};

TEST(AnimFile, RefusesBadFilesNamingWhereAndWhat) {
    // Messages number clips and controllers from 1 but index field paths from 0, so the first clip
    // is both "#1" and "clips[0]". Where the fragment is just the file name, the wording of the
    // reason is left open. The two bracket cases differ in depth: the shallow one gets as far as
    // the field check, while 70 brackets pass the limit of 64 and are refused for nesting.
    const BadFile cases[] = {
        {"[1, 2]", "must be an object"},
        {R"({"clips": [{"name": "a", "length": 0, "tracks": []}]})", "t.json: clip \"a\" (#1), field \"clips[0].length\": must be between"},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "colour", "keys": [[0, [0,0,0]]]}]}]})",
         "field \"clips[0].tracks[0].property\": unknown value \"colour\""},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": [[0.5, [1,1,1]], [0.5, [1,1,1]]]}]}]})",
         "field \"clips[0].tracks[0].keys[1][0]\": times must increase"},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": [[2, [1,1,1]]]}]}]})",
         "field \"clips[0].tracks[0].keys[0][0]\": must be between 0 and 1"},
        {R"({"clips": [{"name": "a", "length": 1e400, "tracks": []}]})", "t.json"},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": [], "speed": 2}]})", "field \"clips[0].speed\": unknown field"},
        {R"({"clips": [{"name": "a", "length": 1, "tracks": []}, {"name": "a", "length": 1, "tracks": []}]})",
         "a second clip named \"a\""},
        {R"({"controllers": [{"name": "c", "states": [{"name": "A", "clip": "x"}], "transitions": [{"from": "A", "to": "B", "trigger": "t"}]}]})",
         "controller \"c\" (#1), field \"controllers[0].transitions[0].to\": names no state: \"B\""},
        {R"({"controllers": [{"name": "c", "states": [{"name": "A", "clip": "x"}], "transitions": [{"from": "*", "to": "A"}]}]})",
         "needs a \"trigger\" or a \"bool\""},
        {R"({"controllers": [{"name": "c", "default": "Z", "states": [{"name": "A", "clip": "x"}]}]})",
         "field \"controllers[0].default\": names no state"},
        {"{\"clips\": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]}", "t.json: field \"clips[0]\": expected an object"},
        {"{\"clips\": " + std::string(70, '[') + std::string(70, ']') + "}", "t.json: nested more than 64 levels deep"},
        {"{\"clips\": ", "t.json"},
    };
    for (const BadFile& c : cases) {
        const auto r = parseAnimFile(c.json, "t.json");
        // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it.
        EXPECT_FALSE(r) << c.json;
        EXPECT_NE(r.error.find(c.mustSay), std::string::npos) << "error '" << r.error << "' should say '" << c.mustSay << "'";
        EXPECT_TRUE(r.data.clips.empty() && r.data.controllers.empty()) << "nothing half-read is handed out";
    }
}

// As a float the length is about 0.89999998, so checking a double key time of 0.9 directly against
// it would refuse the last key. The range check has to allow for that rounding.
TEST(AnimFile, AKeyAtTheVeryEndOfAClipIsAccepted) {
    // 0.9 is not exact in binary: a float length of 0.9 is a hair below the double 0.9.
    const auto r = parseAnimFile(R"({"clips": [{"name": "a", "length": 0.9, "tracks": [
        {"property": "scale", "keys": [[0, [1, 1, 1]], [0.9, [2, 2, 2]]]}]}]})", "t.json");
    EXPECT_TRUE(r) << r.error;
}

TEST(AnimFile, EveryCommittedFileLoads) {
    const std::filesystem::path dir = std::filesystem::path(REEDWATER_CONTENT_DIR) / "anims";
    // Iterating over a missing folder would throw, so a wrong content path ends the test here with
    // a plain failure.
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int files = 0;
    // The iterator does not descend, so only .json files directly in this folder are checked.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        // The real path is passed as the file name, so a failure says which file is bad, and the
        // loop goes on to the others.
        const auto r = parseAnimFile(text.str(), e.path().string());
        EXPECT_TRUE(r) << r.error;
        ++files;
    }
    // Without this count, a folder holding no .json files would pass with nothing checked.
    EXPECT_GT(files, 0);
}

} // namespace
