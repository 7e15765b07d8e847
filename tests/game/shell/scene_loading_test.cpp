/*
 * Drives the loading code along two paths. followLoad() gets a scripted operation that the test
 * moves on by hand between frames, so each bar value can be foretold. loadSceneTask() runs against
 * the real scene manager, where a successful load destroys the screen that started it and a failed
 * one leaves it in place. Tasks take their first step inside startTask(), before any frame, so
 * some checks come straight after that call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/log/log.h"
#include "game/shell/scene_loading.h"
#include "shell_fixture.h"

using game::testing::ShellWorld;

namespace {

// A load whose progress follows a script, one value per frame.
class ScriptedLoad : public engine::AsyncOperation {
public:
    struct Step {
        float progress;
        bool done;
    };
    explicit ScriptedLoad(std::vector<Step> steps) : steps_(std::move(steps)) {}
    float progress() const override { return steps_[at_].progress; }
    bool isDone() const override { return steps_[at_].done; }
    // Stays on the last step once it is reached. A script needs at least one step, since
    // progress() and isDone() index it directly.
    void advance() {
        if (at_ + 1 < steps_.size()) ++at_;
    }

private:
    std::vector<Step> steps_;
    size_t at_ = 0;
};

// A screen with the loading fields, as the four screens have them.
class TestScreen : public engine::Component, public game::LoadingScreen {
public:
    void hide() { hideLoading(); }
    engine::Task LoadScene(std::string name) { return loadSceneTask(*world().service<engine::SceneManager>(), name); }
};

struct LoadingFixture {
    ShellWorld w;
    TestScreen* screen = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Image* bar = nullptr;

    LoadingFixture() {
        // Loaded before the objects are made: a scene load takes the current scene's objects away,
        // and would take these too.
        EXPECT_TRUE(w.scenes->loadScene("MainMenu"));
        panel = &w.world.createObject("LoadingPanel");
        panel->setActive(false);
        bar = w.world.createObject("LoadingBar").addComponent<engine::Image>();
        bar->type = engine::ImageType::Filled;
        screen = w.world.createObject("Screen").addComponent<TestScreen>();
        screen->loadingPanel = panel;
        screen->loadingBar = bar;
    }
};

TEST(LoadingBar, FollowsProgressOverNinetyPercentAndIsFullFromThere) {
    LoadingFixture f;
    // The bar shows progress divided by 0.9 and held at 1: 0.45 gives 0.5, 0.9 gives 1, and 0.95
    // would give about 1.06 but stays at 1.
    auto load = std::make_shared<ScriptedLoad>(std::vector<ScriptedLoad::Step>{
        {0.0f, false}, {0.45f, false}, {0.9f, false}, {0.95f, false}, {1.0f, true}});
    f.bar->fillAmount = 0.42f;
    f.screen->startTask(game::followLoad(load, f.bar));
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f) << "the bar starts empty";
    // For the second to fourth steps of the script: startTask() used the first, and the done step
    // comes after the loop.
    const float expected[] = {0.5f, 1.0f, 1.0f};
    for (float e : expected) {
        load->advance();
        f.w.world.step(1.0f / 60);
        EXPECT_FLOAT_EQ(f.bar->fillAmount, e);
    }
    load->advance();
    f.w.world.step(1.0f / 60);
    EXPECT_EQ(f.w.world.tasks().runningCount(f.screen), 0u) << "the task ends once the load is done";
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 1.0f);
}

TEST(LoadingBar, ALoadDoneOnTheFirstStepNeverTouchesTheBar) {
    LoadingFixture f;
    // The task finds the load done in its first step, inside startTask(), and ends before the bar
    // is emptied, so the 0.42 set below must still be there.
    auto load = std::make_shared<ScriptedLoad>(std::vector<ScriptedLoad::Step>{{0.3f, true}});
    f.bar->fillAmount = 0.42f;
    const engine::TaskHandle h = f.screen->startTask(game::followLoad(load, f.bar));
    EXPECT_FALSE(f.w.world.tasks().isRunning(h));
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.42f);
}

TEST(LoadingScreen, ShowsThePanelAndReplacesTheScene) {
    LoadingFixture f;
    f.w.scenes->setObjectsPerFrame(1); // several frames of real building
    f.screen->startTask(f.screen->LoadScene("Store"));
    EXPECT_TRUE(f.panel->activeSelf()) << "the panel shows in the task's first step";
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f);

    // Turns false when the screen is destroyed, which the raw f.screen pointer cannot tell; the
    // loop below ends on it.
    engine::Ref<TestScreen> screen(f.screen);
    f.w.world.dontDestroyOnLoad(f.bar->gameObject()); // so the bar can be read after the change
    float last = 0;
    int frames = 0;
    // Parsing runs on another thread: frames go on (in real time) until it is back.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen && std::chrono::steady_clock::now() < giveUp) {
        f.w.world.step(1.0f / 60);
        ++frames;
        EXPECT_GE(f.bar->fillAmount, last) << "the bar never goes back";
        last = f.bar->fillAmount;
    }
    EXPECT_FALSE(screen) << "the scene change ends the screen (and its task)";
    EXPECT_FLOAT_EQ(last, 1.0f) << "the bar was full before the new scene replaced it";
    EXPECT_EQ(f.w.activeScene(), "Store");
    EXPECT_GT(frames, 3) << "the load was spread over frames";
}

TEST(LoadingScreen, AFailedLoadTakesThePanelAwayAndTheScreenGoesOn) {
    LoadingFixture f;
    engine::LogCapture log;
    // The panel comes up inside startTask(), as for a good load, so finding it hidden after one
    // frame is the work of the failure path.
    f.screen->startTask(f.screen->LoadScene("Nowhere"));
    f.w.world.step(1.0f / 60);
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_TRUE(log.contains("scene \"Nowhere\" could not be loaded"));
    EXPECT_EQ(f.w.activeScene(), "MainMenu");
}

TEST(LoadingScreen, HideLoadingHidesThePanelAndEmptiesTheBar) {
    LoadingFixture f;
    // Panel and bar start away from the values hideLoading() has to leave, so a call that did
    // nothing would fail.
    f.panel->setActive(true);
    f.bar->fillAmount = 0.7f;
    f.screen->hide();
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f);
}

} // namespace
