// Shots through the kit: a "BodyShot" hit pays, logs and starts the duck's
// death; a swimming duck hit twice counts twice; a flying duck counts once,
// when it lands; a "DontShoot" bird pays nothing and lies uncounted; the
// crosshair turns red over a duck, paused too; falling into water; the
// weapon loaded with the level's bullets; the effects' lifetimes; and the
// coins a body shot shows.
#include "hunt_fixture.h"

#include "engine/core/log.h"
#include "engine/scene/instantiate.h"
#include "game/hunt/hit_effects.h"
#include "game/shell/game_state.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/fps_state.h"
#include "engine/ui/image.h"

namespace hunttest {
namespace {

using GUIManager = game::state::GUIManager;
using Kit = kit::fps::state::WeaponBehavior;

class DuckTest : public HuntTest {
protected:
    void SetUp() override {
        game::state::StoreManager::selectedGunNumber = 1;
        buildLevel(1, 1, 5, 10);
    }
    glm::vec3 bodyOf(game::DuckAnimationController& d) {
        return d.gameObject().transform().position();
    }
};

TEST_F(DuckTest, TheGunStartsLoadedWithTheLevelsBullets) {
    EXPECT_EQ(gunInHand().bulletsLeft, 10);
    EXPECT_EQ(gunInHand().bulletsPerClip, 10);
    EXPECT_EQ(gunInHand().bulletsToReload, 10);
    EXPECT_FALSE(Kit::enemyHit);
}

TEST_F(DuckTest, ASwimmingDuckHitTwiceIsPaidAndCountedTwice) {
    engine::LogCapture log;
    auto& d = duck("Swimmer", false);
    frames(2);
    aimAt(bodyOf(d));
    shoot();
    EXPECT_EQ(log.count("BODY SHOT"), 1u);
    EXPECT_TRUE(Kit::isDead);
    EXPECT_EQ(Kit::coinsOnHit, 100);
    frames(15); // the kick of the shot settles, as a player's aim does
    aimAt(bodyOf(d));
    shoot(); // before its death clip ends
    EXPECT_EQ(Kit::coinsOnHit, 200);
    frames(100); // both death clips end
    EXPECT_EQ(GUIManager::ducksKilled, 2);
    EXPECT_FALSE(d.gameObject().activeSelf()) << "hidden away from the dog's map";
    EXPECT_FALSE(Kit::isDead);
}

TEST_F(DuckTest, AFlyingDuckFallsAndIsCountedOnceWhenItLands) {
    auto& d = duck("Flyer", true, 10);
    frames(2);
    aimAt(bodyOf(d));
    shoot();
    EXPECT_EQ(Kit::coinsOnHit, 100);
    frames(5);
    aimAt(bodyOf(d));
    shoot(); // hit again while falling: paid again
    EXPECT_EQ(Kit::coinsOnHit, 200);
    for (int i = 0; i < 200 && d.gameObject().activeSelf(); ++i) frames(1);
    EXPECT_FALSE(d.gameObject().activeSelf()) << "hidden when it meets the ground";
    EXPECT_EQ(GUIManager::ducksKilled, 1);
    EXPECT_FALSE(Kit::isDead);
}

TEST_F(DuckTest, AProtectedBirdPaysNothingAndLiesUncounted) {
    engine::LogCapture log;
    auto& bird = duck("Heron", true, 10, "DontShoot");
    frames(2);
    aimAt(bodyOf(bird));
    shoot();
    EXPECT_TRUE(log.contains("Enemy Hit..."));
    EXPECT_TRUE(Kit::enemyHit);
    EXPECT_EQ(Kit::coinsOnHit, 0);
    EXPECT_FALSE(Kit::isDead);
    frames(150);
    EXPECT_TRUE(bird.gameObject().activeSelf()) << "it lies where it fell";
    EXPECT_EQ(GUIManager::ducksKilled, 0);
}

TEST_F(DuckTest, TheCrosshairIsRedOverADuckAlsoWhilePaused) {
    engine::GameObject& cross = world.createObject("Crosshair");
    auto* image = cross.addComponent<engine::Image>();
    player->getComponent<kit::fps::FPSPlayer>()->CrosshairGuiTexture = engine::Ref<engine::Image>(image);
    auto& d = duck("Swimmer", false);
    frames(2);
    aimAt(bodyOf(d) + glm::vec3(0, 3, 0));
    frames(2);
    EXPECT_EQ(image->color, glm::vec4(1)) << "white over nothing";
    aimAt(bodyOf(d));
    frames(2);
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 1));
    world.time().timeScale = 0;
    aimAt(bodyOf(d) + glm::vec3(0, 3, 0));
    frames(2);
    EXPECT_EQ(image->color, glm::vec4(1)) << "recomputed while paused";
}

TEST_F(DuckTest, WalkingIntoWaterFailsTheLevel) {
    engine::GameObject& pond = world.createObject("Pond");
    pond.setTag("Water");
    pond.transform().setPosition(player->transform().position());
    auto* volume = pond.addComponent<engine::BoxCollider>();
    volume->size = glm::vec3(3);
    volume->isTrigger = true;
    frames(3);
    EXPECT_TRUE(kit::fps::state::FPSPlayer::isCollidedWithWater);
    frames(60);
    EXPECT_TRUE(shown(hud->levelFailPanel));
}

TEST_F(DuckTest, AFlyingDuckFallingIntoWaterWithoutASplashIsNeitherHiddenNorCounted) {
    auto& d = duck("Flyer", true, 10); // the fixture's ducks carry no splash template
    // Water under it and well round where it falls, over a bed that is not "Terrain",
    // so only the water could count it.
    engine::GameObject& bed = world.createObject("Bed");
    bed.transform().setPosition({0, 0.25f, -40});
    bed.addComponent<engine::BoxCollider>()->size = {20, 0.5f, 70};
    engine::GameObject& pond = world.createObject("Pond");
    pond.setTag("Water");
    pond.transform().setPosition({0, 1.0f, -40});
    auto* volume = pond.addComponent<engine::BoxCollider>();
    volume->size = {20, 1.5f, 70};
    volume->isTrigger = true;
    frames(2);
    aimAt(bodyOf(d));
    shoot();
    ASSERT_EQ(Kit::coinsOnHit, 100);
    const float from = bodyOf(d).y;
    frames(150);
    EXPECT_LT(bodyOf(d).y, 1.0f) << "it fell from " << from << " into the water";
    EXPECT_TRUE(d.gameObject().activeSelf());
    EXPECT_EQ(GUIManager::ducksKilled, 0);
    EXPECT_TRUE(Kit::isDead) << "the water does not clear the flag";
}

TEST_F(DuckTest, BloodLastsAFifthOfASecondAndASplashTwoSeconds) {
    engine::GameObject& blood = world.createObject("Blood");
    blood.addComponent<game::DestroyBlood>();
    engine::GameObject& splash = world.createObject("Splash");
    splash.addComponent<game::WaterSplashController>(); // no sound source: silent, still removed
    const engine::Ref<engine::GameObject> b(&blood), s(&splash);
    frames(9);
    EXPECT_TRUE(b);
    frames(3);
    EXPECT_FALSE(b) << "gone after 0.2 s";
    frames(87);
    EXPECT_TRUE(s);
    frames(3);
    EXPECT_FALSE(s) << "gone after 2 s";
}

// The game's splash template: a column of water that bursts up and falls back
// within the first second while a ring spreads over the surface, then goes.
TEST_F(DuckTest, TheSplashTemplateBurstsUpFallsBackAndSpreadsARingThenGoes) {
    std::string error;
    const engine::Prefab prefab{"Splash", services.scenes->templates().get("Splash", error)};
    ASSERT_TRUE(prefab) << error;
    engine::GameObject* splash = engine::instantiate(world, prefab, {0.0f, 0.0f, -6.0f});
    ASSERT_NE(splash, nullptr);
    const engine::Ref<engine::GameObject> alive(splash);
    engine::Transform* column = splash->transform().find("Column");
    engine::Transform* ring = splash->transform().find("Ring");
    ASSERT_TRUE(column && ring);
    const float columnAtStart = column->localScale().y, ringAtStart = ring->localScale().x;

    frames(6); // 0.12 s: the column at its height
    EXPECT_GT(column->localScale().y, columnAtStart + 0.8f) << "the column bursts up";
    frames(40); // 0.92 s: fallen back
    EXPECT_LT(column->localScale().y, 0.05f) << "the column has fallen back";
    EXPECT_GT(ring->localScale().x, ringAtStart * 4.0f) << "the ring spreads";
    frames(56); // 2.04 s
    EXPECT_FALSE(alive) << "gone after 2 s";
}

// The player's hooks with the game's own coin template, as the Player template sets them.
class CoinPopTest : public HuntTest {
protected:
    void SetUp() override {
        game::state::StoreManager::selectedGunNumber = 1;
        std::string error;
        coinPop = engine::Prefab{"CoinPop", services.scenes->templates().get("CoinPop", error)};
        ASSERT_TRUE(coinPop) << error;
        buildLevel(1, 1, 5, 10);
    }
    std::vector<game::CoinPop*> pops() { return world.findObjectsOfType<game::CoinPop>(); }
};

TEST_F(CoinPopTest, ABodyShotShowsItsCoinsTurningAndRisingAboveTheHitThenTheyGo) {
    auto& d = duck("Swimmer", false);
    frames(2);
    aimAt(d.transform().position());
    shoot();
    ASSERT_EQ(pops().size(), 1u);
    engine::Transform& pop = pops().front()->transform();
    engine::GameObject* coin = world.find("Coin");
    ASSERT_NE(coin, nullptr);
    const glm::vec3 at = pop.position();
    EXPECT_GT(at.y, d.transform().position().y + 0.3f) << "above the duck it paid for";
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(d.transform().position().x, d.transform().position().z)),
              0.6f);
    const glm::vec3 turnedFrom = coin->transform().eulerAngles();
    const engine::Ref<engine::GameObject> shown(&pop.gameObject());
    frames(25); // half a second
    ASSERT_TRUE(shown);
    EXPECT_GT(pop.position().y, at.y + 0.3f);
    const glm::vec3 turned = coin->transform().eulerAngles();
    EXPECT_GT(std::abs(turned.y - turnedFrom.y), 20.0f) << "the coin turns as it rises";
    EXPECT_NEAR(turned.x, turnedFrom.x, 0.01f);
    frames(40); // 1.3 s in all
    EXPECT_FALSE(shown) << "gone after 1.2 s";
}

TEST_F(CoinPopTest, AProtectedBirdsHitPaysNothingAndShowsNoCoins) {
    auto& bird = duck("Heron", true, 10, "DontShoot");
    frames(2);
    aimAt(bird.transform().position());
    shoot();
    EXPECT_TRUE(Kit::enemyHit);
    EXPECT_TRUE(pops().empty());
}

} // namespace
} // namespace hunttest
