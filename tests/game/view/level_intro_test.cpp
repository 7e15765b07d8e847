// A level's opening as the real "Gameplay" scene plays it: the level's
// effect sequence spawns the fly-over on its own camera over the player's,
// then two splashes out on the water; the fly-over hands the screen back
// after four seconds, or at the player's first input, which the player's
// own look takes. The level's countdown waits for the fly-over to hand over.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mirror_reflection.h"
#include "game/hunt/gui_manager.h"
#include "game/hunt/hit_effects.h"
#include "game/shell/game_state.h"
#include "kit/visual/effect_sequencer.h"
#include "kit/path/path_follower.h"
#include "kit/visual/establishing_shot.h"
#include "tests/game/shell/shell_fixture.h"

namespace {

using game::testing::ShellWorld;

struct Level {
    ShellWorld w{REEDWATER_CONTENT_DIR, [](game::WorldSetup& s) { s.engine.input = true; }};

    explicit Level(int map, int level) {
        game::state::LevelsManager::currentMap = map;
        game::state::LevelsManager::currentLevel = level;
        game::state::StoreManager::selectedGunNumber = 1;
        loaded = w.scenes->loadScene("Gameplay");
        step(2);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) w.world.step(1.0f / 60);
    }
    std::vector<kit::visual::EstablishingShot*> shots() {
        return w.world.findObjectsOfType<kit::visual::EstablishingShot>();
    }
    size_t splashes() { return w.world.findObjectsOfType<game::WaterSplashController>().size(); }
    engine::Camera* playerCamera() { return engine::Camera::main(w.world); }
    engine::MirrorReflection* water() {
        for (engine::MirrorReflection* m : w.world.findObjectsOfType<engine::MirrorReflection>())
            if (m->isActiveAndEnabled()) return m;
        return nullptr;
    }
    bool loaded = false;
};

TEST(LevelIntro, TheLevelsSequenceFliesOverTheLakeWithTwoSplashesThenHandsTheScreenToThePlayer) {
    Level l(2, 7);
    ASSERT_TRUE(l.loaded);
    const auto* sequence = l.w.world.find("Map 2 Level 7 Intro")->getComponent<kit::visual::EffectSequencer>();
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->effects.size(), 3u);
    ASSERT_EQ(l.shots().size(), 1u) << "only the chosen level opens";
    kit::visual::EstablishingShot& shot = *l.shots().front();
    engine::Camera* flyOver = shot.gameObject().getComponent<engine::Camera>();
    engine::Camera* player = l.playerCamera();
    ASSERT_NE(flyOver, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(&player->gameObject(), &shot.gameObject()) << "the player's camera stays the main one";
    EXPECT_GT(flyOver->depth, player->depth) << "drawn over the player's view";
    ASSERT_NE(l.water(), nullptr);
    EXPECT_EQ(l.water()->cam.get(), flyOver) << "the water mirrors the fly-over while it shows";

    // High over the lake and coming down towards its middle as it flies.
    const glm::vec3 from = flyOver->transform().position();
    const glm::vec3 aim = player->transform().forward();
    EXPECT_GT(from.y, 8.0f);
    l.step(60);
    const glm::vec3 later = flyOver->transform().position();
    EXPECT_LT(later.y, from.y);
    EXPECT_LT(glm::length(glm::vec2(later.x, later.z)), glm::length(glm::vec2(from.x, from.z)));
    EXPECT_NEAR(glm::distance(from, later), 6.0f, 0.3f); // ActionCam's speed

    EXPECT_EQ(l.splashes(), 1u); // the first at 0.9 s
    l.step(60);
    EXPECT_EQ(l.splashes(), 2u); // the second at 1.7 s, on the water
    for (game::WaterSplashController* s : l.w.world.findObjectsOfType<game::WaterSplashController>())
        EXPECT_NEAR(s->transform().position().y, 0.0f, 0.01f);
    EXPECT_TRUE(shot.showing());

    l.step(125); // past four seconds
    EXPECT_TRUE(l.shots().empty());
    EXPECT_EQ(sequence->spawned(), 3u);
    EXPECT_EQ(l.water()->cam.get(), player) << "the water mirrors the player's view again";
    EXPECT_EQ(l.playerCamera(), player);
    // Left alone, the player's look stays where the level start put it.
    EXPECT_GT(glm::dot(player->transform().forward(), aim), 0.9999f) << "the fly-over never turns the player";
}

TEST(LevelIntro, ThePlayersFirstPushOfTheMouseEndsTheFlyOverAndTurnsThePlayer) {
    Level l(1, 1);
    ASSERT_TRUE(l.loaded);
    ASSERT_EQ(l.shots().size(), 1u);
    engine::Camera* player = l.playerCamera();
    ASSERT_NE(player, nullptr);
    const glm::vec3 before = player->transform().forward();
    l.step(30);
    l.w.services.input->inject(engine::InputEvent::mouseLook({40, 0}));
    l.step(2);
    EXPECT_TRUE(l.shots().empty());
    EXPECT_LT(glm::dot(before, player->transform().forward()), 0.9999f) << "the look took the same push";
    EXPECT_EQ(l.water()->cam.get(), player);
}

TEST(LevelIntro, TheCountdownStartsWhenTheFlyOverHandsTheScreenToThePlayer) {
    struct Case {
        const char* what;
        int inputAtFrame; // -1: none, the fly-over runs its four seconds
        engine::InputEvent input;
    };
    const Case cases[] = {
        {"left alone", -1, {}},
        {"a push of the mouse", 30, engine::InputEvent::mouseLook({40, 0})},
        {"a shot", 30, engine::InputEvent::mouseButton(engine::MouseButton::Left, true)},
    };
    constexpr float kFrame = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level l(1, 1);
        ASSERT_TRUE(l.loaded);
        game::GUIManager* hud = l.w.world.findObjectOfType<game::GUIManager>();
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(l.shots().size(), 1u);
        const float full = game::state::LevelsData::gameTimer;
        ASSERT_GT(full, 10.0f);
        EXPECT_EQ(hud->timer(), full) << "two frames of the fly-over took no time off";
        EXPECT_EQ(hud->timerText->text, game::GUIManager::countdownText(full)) << "the whole time on the clock";
        kit::PathFollower* duck = l.w.world.findObjectOfType<kit::PathFollower>();
        ASSERT_NE(duck, nullptr);
        const glm::vec3 duckFrom = duck->transform().position();

        const double openedAt = l.w.world.time().unscaledTime;
        int frame = 2;
        while (!l.shots().empty() && frame < 400) {
            if (frame == c.inputAtFrame) l.w.services.input->inject(c.input);
            l.step(1);
            ++frame;
        }
        ASSERT_TRUE(l.shots().empty());
        const double shown = l.w.world.time().unscaledTime - openedAt;
        if (c.inputAtFrame < 0) EXPECT_GE(shown, 3.9) << "the fly-over ran its length";
        else EXPECT_LE(frame, c.inputAtFrame + 2) << "the input ended it at once";
        // At most the frame of the hand-over counted: the player starts with the level's whole time.
        EXPECT_GE(hud->timer(), full - 1.5f * kFrame);
        EXPECT_NE(duck->transform().position(), duckFrom) << "the ducks went on swimming meanwhile";

        l.step(60); // one second of play
        EXPECT_NEAR(hud->timer(), full - 1.0f, 2.5f * kFrame) << "the clock runs from the hand-over on";
        EXPECT_EQ(hud->timerText->text, game::GUIManager::countdownText(hud->timer()));
    }
}

} // namespace
