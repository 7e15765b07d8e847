// A scene's navigation mesh is baked once, cached under a hash of its inputs,
// and read back by the next world without baking again; a changed scene or a
// damaged file is baked anew; an unwritable folder falls back to the next.
#include <gmock/gmock.h>

#include <fstream>
#include <future>

#include "engine/nav/nav_cache.h"
#include "nav_fixture.h"

namespace {

using engine::NavMeshSource;
using navtest::NavTest;
using navtest::Yard;

std::vector<std::filesystem::path> cacheFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    if (std::filesystem::exists(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

TEST_F(NavTest, AMeshIsBakedOnceThenLoadedFromTheCacheWithoutABake) {
    std::string firstPath;
    {
        // The bake is held on its worker until the frame has been seen to go
        // on without it (a fast worker could otherwise finish within the frame).
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        Yard first({cache.string()}, 0.0f, [released] { released.wait(); });
        first.frames(1);
        EXPECT_EQ(first.nav->source(*first.scene), NavMeshSource::Baking);
        EXPECT_LT(first.nav->bakeProgress(*first.scene), 1.0f);
        release.set_value();
        first.nav->waitForBakes();
        EXPECT_EQ(first.nav->source(*first.scene), NavMeshSource::Baked);
        EXPECT_EQ(first.nav->bakesRun(), 1);
        EXPECT_FLOAT_EQ(first.nav->bakeProgress(*first.scene), 1.0f);
        firstPath = first.nav->cachePath(*first.scene);
        EXPECT_EQ(cacheFiles(cache), std::vector<std::filesystem::path>{firstPath});
    }
    Yard second({cache.string()});
    // Ready at once, before any frame: read, not baked.
    ASSERT_NE(second.nav->navMesh(*second.scene), nullptr);
    EXPECT_EQ(second.nav->source(*second.scene), NavMeshSource::Cache);
    EXPECT_EQ(second.nav->bakesRun(), 0);
    EXPECT_EQ(second.nav->cachePath(*second.scene), firstPath);
    EXPECT_TRUE(second.nav->isOnNavMesh({5, 0, 5}));
    EXPECT_FALSE(second.nav->isOnNavMesh({0, 0, 0}, 0.1f)); // the wall stands there
    EXPECT_FALSE(second.nav->isOnNavMesh({30, 0, 0}));      // outside the yard
}

TEST_F(NavTest, AChangedSceneOrADamagedFileIsBakedAgain) {
    {
        Yard first({cache.string()});
        first.nav->prepare();
        first.nav->waitForBakes();
        ASSERT_EQ(first.nav->source(*first.scene), NavMeshSource::Baked);
    }
    {
        Yard moved({cache.string()}, 3.0f); // the wall moved: other inputs, other file
        moved.nav->prepare();
        moved.nav->waitForBakes();
        EXPECT_EQ(moved.nav->bakesRun(), 1);
        EXPECT_EQ(cacheFiles(cache).size(), 2u);
    }
    // Cut one file short: it is not used, the mesh is baked and the file mended.
    std::filesystem::path damaged;
    {
        Yard probe({cache.string()});
        probe.nav->prepare();
        damaged = probe.nav->cachePath(*probe.scene);
        ASSERT_EQ(probe.nav->source(*probe.scene), NavMeshSource::Cache);
    }
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    Yard again({cache.string()});
    again.nav->prepare();
    again.nav->waitForBakes();
    EXPECT_EQ(again.nav->source(*again.scene), NavMeshSource::Baked);
    EXPECT_EQ(again.nav->bakesRun(), 1);
    Yard after({cache.string()});
    after.nav->prepare();
    EXPECT_EQ(after.nav->source(*after.scene), NavMeshSource::Cache);
}

TEST_F(NavTest, AFolderThatCannotBeWrittenFallsBackToTheNext) {
    {
        Yard first({"/dev/null/navmesh", cache.string()});
        first.nav->prepare();
        first.nav->waitForBakes();
        EXPECT_EQ(first.nav->source(*first.scene), NavMeshSource::Baked);
        EXPECT_EQ(std::filesystem::path(first.nav->cachePath(*first.scene)).parent_path(), cache);
    }
    Yard second({"/dev/null/navmesh", cache.string()});
    second.nav->prepare();
    EXPECT_EQ(second.nav->source(*second.scene), NavMeshSource::Cache);
}

TEST(NavCache, FilesOfAnotherHashOrWithTrailingBytesAreRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "reedwater-nav-cache-unit";
    std::filesystem::create_directories(dir);
    const std::vector<unsigned char> data = {1, 2, 3, 4, 5};
    std::string path;
    ASSERT_TRUE(engine::writeNavCache({dir.string()}, "S", 42, data, path));
    std::vector<unsigned char> back;
    std::string from;
    EXPECT_TRUE(engine::readNavCache({dir.string()}, "S", 42, back, from));
    EXPECT_EQ(back, data);
    EXPECT_FALSE(engine::readNavCache({dir.string()}, "S", 43, back, from));
    // A file renamed to another hash's name still carries its own hash inside.
    std::filesystem::copy_file(path, dir / engine::navCacheFileName("S", 43));
    EXPECT_FALSE(engine::readNavCache({dir.string()}, "S", 43, back, from));
    std::ofstream(path, std::ios::app | std::ios::binary) << 'x';
    EXPECT_FALSE(engine::readNavCache({dir.string()}, "S", 42, back, from));
    std::filesystem::remove_all(dir);
}

} // namespace
