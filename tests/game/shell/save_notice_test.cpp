// The player is told once, with the file's place, when progress cannot be
// saved; the store tries its file again at the next scene load.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/log/log.h"
#include "game/shell/save_notice_controller.h"
#include "shell_fixture.h"

using game::SaveNoticeController;
using game::testing::ShellWorld;

namespace {

class SaveNotice : public ::testing::Test {
protected:
    // The program's world set-up, with the store opened at `path`.
    SaveNoticeController& install(const std::string& path) {
        world_.emplace(REEDWATER_CONTENT_DIR,
                       [&path](game::WorldSetup& s) { s.engine.prefs = engine::PrefsStore::open(path).store; });
        SaveNoticeController* notice = world_->world.findObjectOfType<SaveNoticeController>();
        EXPECT_NE(notice, nullptr) << "the world set-up installs the notice";
        return *notice;
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    ShellWorld& w() { return *world_; } // once install() ran

    std::optional<ShellWorld> world_;
    std::filesystem::path dir_ = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("reedwater-notice-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    ~SaveNotice() override {
        world_.reset(); // the store closes before its folder goes
        std::filesystem::remove_all(dir_);
    }
};

TEST_F(SaveNotice, ShowsOnceWhereTheGameTriedAndStaysAwayWhileTheFaultLasts) {
    const std::string path = file("prefs.db");
    std::filesystem::create_directory(path); // a directory where the file belongs
    engine::LogCapture log;
    SaveNoticeController& notice = install(path);
    ASSERT_TRUE(w().scenes->loadScene("Splash"));
    w().world.step(1.0f / 60);
    ASSERT_TRUE(notice.visible());
    EXPECT_EQ(notice.title(), "Progress cannot be saved");
    EXPECT_NE(notice.detail().find(path), std::string::npos) << notice.detail();

    w().world.setTimeScale(0); // a paused game does not hold the notice up
    w().runFor(SaveNoticeController::kShowSeconds + 0.1);
    EXPECT_FALSE(notice.visible());
    ASSERT_TRUE(w().scenes->loadScene("MainMenu")); // still failing at the next scene
    w().runFor(2);
    EXPECT_FALSE(notice.visible()) << "one notice, not one per scene";
    EXPECT_EQ(log.count("notice: Progress cannot be saved. The game tried to save it in " + path), 1u);
}

TEST_F(SaveNotice, TheNextSceneLoadSavesAgainOnceTheFileCanBeOpened) {
    const std::string path = file("prefs.db");
    std::filesystem::create_directory(path);
    SaveNoticeController& notice = install(path);
    ASSERT_TRUE(w().scenes->loadScene("Splash"));
    w().world.step(1.0f / 60);
    ASSERT_TRUE(notice.visible());
    EXPECT_FALSE(w().prefs->setInt("COINS", 1000));

    std::filesystem::remove(path); // the fault passes
    ASSERT_TRUE(w().scenes->loadScene("MainMenu"));
    w().world.step(1.0f / 60);
    EXPECT_TRUE(w().prefs->savesWrites());
    EXPECT_FALSE(notice.visible()) << "nothing to warn about any more";
    EXPECT_EQ(w().prefs->getInt("COINS"), 1000) << "the run's values went into the new file";
    EXPECT_TRUE(w().prefs->setInt("SOUND", 0));
    EXPECT_EQ(engine::PrefsStore::open(path).store.getInt("SOUND"), 0);
}

TEST_F(SaveNotice, AStoreThatSavesShowsNothing) {
    SaveNoticeController& notice = install(file("prefs.db"));
    ASSERT_TRUE(w().scenes->loadScene("Splash"));
    w().runFor(1);
    EXPECT_FALSE(notice.visible());
    EXPECT_EQ(notice.title(), "");
}

} // namespace
