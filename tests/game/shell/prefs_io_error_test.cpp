// A disk that fails a write, a sync or an open, and what the player and the
// prefs tool each see then: nothing reported as saved that is not, what is
// reported being what the file holds, and the notice when progress cannot be
// saved at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/prefs_tool.h"
#include "game/shell/save_notice_controller.h"
#include "shell_fixture.h"
#include "tests/support/fault_vfs.h"

using game::SaveNoticeController;
using game::testing::ShellWorld;
using test_support::FaultVfs;

namespace {

class PrefsIoError : public ::testing::Test {
protected:
    // A store on disk that holds COINS = 500, closed again.
    std::string seededStore(const char* name) {
        const std::string path = (dir_ / name).string();
        auto made = engine::PrefsStore::open(path);
        EXPECT_TRUE(made.store.setInt("COINS", 500));
        return path;
    }
    static int32_t coinsOnDisk(const std::string& path) { return engine::PrefsStore::open(path).store.getInt("COINS"); }

    std::filesystem::path dir_ = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("reedwater-ioerror-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    ~PrefsIoError() override { std::filesystem::remove_all(dir_); }
};

TEST_F(PrefsIoError, EachFaultTellsThePlayerAndTheToolWhatIsTrue) {
    struct Case {
        const char* name;
        FaultVfs::Op op;
        const char* file;  // which file fails
        int times;         // how many operations fail
        // The player: 100 coins paid in at the end of a level.
        int32_t balanceShown; // what the purse says afterwards
        bool notice;          // "Progress cannot be saved" comes up
        int32_t balanceSaved; // what the next run reads
        // The tool: `prefs set COINS 5`.
        const char* toolSays;
        int32_t toolSaved;
    };
    const Case cases[] = {
        {"a failed write", FaultVfs::Op::Write, "prefs.db-wal", 1, 500, false, 500, "COINS was not changed", 500},
        {"a failed sync", FaultVfs::Op::Sync, "prefs.db-wal", 1, 600, false, 600,
         "COINS holds 5 but the disk did not confirm it", 5},
        // The saved 500 cannot be read: the run starts from nothing, and says so.
        {"a failed open", FaultVfs::Op::Open, "prefs.db", 1000, 100, true, 500, "COINS was not saved: cannot open",
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const std::string path = seededStore("player.db");
            std::filesystem::rename(path, (dir_ / "prefs.db").string());
            std::filesystem::rename(path + "-wal", (dir_ / "prefs.db-wal").string());
            std::filesystem::remove(path + "-shm");
        }
        const std::string path = (dir_ / "prefs.db").string();
        {
            FaultVfs vfs;
            if (c.op == FaultVfs::Op::Open) vfs.failNext(c.op, c.times, c.file);
            ShellWorld w(REEDWATER_CONTENT_DIR,
                         [&](game::WorldSetup& s) { s.engine.prefs = engine::PrefsStore::open(path).store; });
            ASSERT_TRUE(w.scenes->loadScene("Splash"));
            w.world.step(1.0f / 60);
            if (c.op != FaultVfs::Op::Open) vfs.failNext(c.op, c.times, c.file);
            EXPECT_EQ(w.prefs->addSaturating("COINS", 100), c.balanceShown);
            EXPECT_EQ(w.prefs->getInt("COINS"), c.balanceShown) << "the purse reads what was reported";
            w.world.step(1.0f / 60);
            auto* notice = w.world.findObjectOfType<SaveNoticeController>();
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->visible(), c.notice);
        }
        EXPECT_EQ(coinsOnDisk(path), c.balanceSaved);

        const std::string toolPath = seededStore("tool.db");
        std::ostringstream out, err;
        int exit = 0;
        {
            FaultVfs vfs;
            vfs.failNext(c.op, c.times, c.op == FaultVfs::Op::Open ? "tool.db" : "tool.db-wal");
            auto opened = engine::PrefsStore::open(toolPath);
            exit = engine::runPrefsTool({"set", "COINS", "5"}, opened.store, out, err);
        }
        EXPECT_EQ(exit, 1) << err.str();
        EXPECT_NE(err.str().find(c.toolSays), std::string::npos) << err.str();
        EXPECT_EQ(coinsOnDisk(toolPath), c.toolSaved) << err.str();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
}

} // namespace
