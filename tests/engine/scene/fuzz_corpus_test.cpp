// Replays the scene loader's fuzzing corpus (fuzz/corpus/scene_loader) and the
// game's own scene files through the fuzz target's entry function, so that an
// input that once crashed the loader stays fixed in the ordinary test suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/scene_loader_entry.h"

namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fuzzing::SceneLoaderOutcome replay(const std::string& bytes) {
    return fuzzing::loadSceneBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(SceneLoaderCorpusTest, EverySavedInputAndGameSceneLoadsOrIsRefusedWithAMessage) {
    std::vector<std::filesystem::path> files = filesIn(REEDWATER_FUZZ_CORPUS_DIR);
    ASSERT_GE(files.size(), 5u) << "the corpus is missing: " << REEDWATER_FUZZ_CORPUS_DIR;
    for (const auto& p : filesIn(std::filesystem::path(REEDWATER_CONTENT_DIR) / "scenes")) files.push_back(p);
    for (const auto& p : files) {
        SCOPED_TRACE(p.string());
        const fuzzing::SceneLoaderOutcome outcome = replay(bytesOf(p));
        EXPECT_TRUE(outcome.built || !outcome.error.empty()) << "refused without saying why";
        EXPECT_TRUE(outcome.built || !(outcome.parsed && outcome.error.empty()));
    }
}

// The entry function must reach the building and running part, not refuse everything.
TEST(SceneLoaderCorpusTest, TheSeedThatUsesEveryFieldKindIsBuiltAndRun) {
    const std::filesystem::path seed = std::filesystem::path(REEDWATER_FUZZ_CORPUS_DIR) / "every_field_kind.json";
    ASSERT_TRUE(std::filesystem::exists(seed));
    const fuzzing::SceneLoaderOutcome outcome = replay(bytesOf(seed));
    EXPECT_TRUE(outcome.parsed) << outcome.error;
    EXPECT_TRUE(outcome.built) << outcome.error;
}

} // namespace
