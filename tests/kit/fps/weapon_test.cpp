// Weapons: what a shot spends and what it hits (pellets, range, layer mask),
// the fire rate and semi-automatic presses, reloading from the reserve, the
// weapon list's first choice, the three weapon extension points in the
// places the game relies on, and the marks bullets leave.
#include "fps_fixture.h"

#include "engine/core/log.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_desc.h"
#include "kit/fps/impact_mark.h"
#include "kit/fps/register_fps.h"

namespace fpstest {
namespace {

using kit::fps::WeaponBehavior;

constexpr float kEye = 1.65f; // standing eye height: the walker's 1.8 m less 0.15 m

TEST_F(FpsTest, AShotSpendsOneBulletAndEveryPelletThatStrikesReachesTheHitHooks) {
    WeaponBehavior& gun = addWeapon("Shotgun");
    gun.projectileCount = 6;
    gun.spread = 2.0f;
    gun.bulletsLeft = gun.bulletsPerClip = 4;
    // The wall is 8 by 8 so that no pellet is scattered past its edge; all six have to strike for
    // the count below to hold.
    target("Wall", {0, kEye, -10}, {8, 8, 0.5f});
    std::vector<std::string> struck;
    gun.addHitHook([&](WeaponBehavior&, const engine::RaycastHit& h) { struck.push_back(h.gameObject().name()); });
    // The weapon starts during these frames, so the magazine, the spread and the hook are set
    // before them and the press comes after.
    frames(2);
    input.press("Fire");
    frames(1);
    EXPECT_EQ(gun.bulletsLeft, 3);
    EXPECT_EQ(struck.size(), 6u) << "each pellet is its own hit";
    for (const std::string& s : struck) EXPECT_EQ(s, "Wall");
}

// One target and one shot. In the mask, bit n stands for layer n: -1 has every bit set, ~(1 << 3)
// leaves out layer 3 alone, and 1 << 3 keeps nothing but layer 3.
struct RangeCase {
    const char* what;
    float distance;
    int targetLayer;
    int mask;
    bool hit;
};

TEST_F(FpsTest, RangeAndTheBulletMaskDecideWhatIsHit) {
    const RangeCase cases[] = {
        {"within range", 20, 0, -1, true},
        {"beyond range", 60, 0, -1, false},
        {"a layer the mask leaves out", 20, 3, ~(1 << 3), false},
        {"a layer the mask keeps", 20, 3, 1 << 3, true},
    };
    WeaponBehavior& gun = addWeapon("Rifle");
    gun.range = 50;
    // Twenty bullets for four shots, so a miss can never be due to an empty magazine.
    gun.bulletsLeft = gun.bulletsPerClip = 20;
    int hits = 0;
    gun.addHitHook([&](WeaponBehavior&, const engine::RaycastHit&) { ++hits; });
    frames(2);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::BoxCollider& t = target(c.what, {0, kEye, -c.distance}, {4, 4, 0.5f}, c.targetLayer);
        gun.bulletMask = c.mask;
        hits = 0;
        frames(10); // past the fire rate
        input.press("Fire");
        frames(1);
        EXPECT_EQ(hits > 0, c.hit);
        // The target has to be gone before the next case. If the first one stayed at 20 m, it
        // would stop the shot meant to go out towards the one at 60 m.
        world.destroy(t.gameObject());
        frames(1);
    }
}

TEST_F(FpsTest, FireRateAndSemiAutomaticPresses) {
    WeaponBehavior& gun = addWeapon("Pistol");
    // Half a second is 25 frames of 0.02 s; the frame counts below are chosen around that.
    gun.fireRate = 0.5f;
    gun.bulletsLeft = gun.bulletsPerClip = 10;
    frames(2);
    input.press("Fire");
    frames(1);
    EXPECT_EQ(gun.bulletsLeft, 9);
    input.press("Fire"); // 0.02 s later: too soon
    frames(1);
    EXPECT_EQ(gun.bulletsLeft, 9);
    frames(10); // held but not pressed again: a semi-automatic gun does not fire
    EXPECT_EQ(gun.bulletsLeft, 9);
    // With the 1 and 10 frames above this makes 26 since the first shot, or 0.52 s, so the new
    // press falls just after the fire rate allows it.
    frames(15);
    input.press("Fire");
    frames(1);
    EXPECT_EQ(gun.bulletsLeft, 8);
    gun.semiAuto = false; // automatic: holding fires at the rate
    frames(76);           // 1.52 s held at one shot per 0.5 s: two or three shots, not one a frame
    // Eight bullets are left when the gun turns automatic: three shots leave 5 and two leave 6.
    // Both are accepted, as the third shot comes due right at the end of the stretch.
    EXPECT_GE(gun.bulletsLeft, 5);
    EXPECT_LE(gun.bulletsLeft, 6);
}

// A reload moves the smallest of three amounts: bullets per reload, room in the magazine, and
// reserve. For the first case that is min(10, 8, 30) = 8, so 2 becomes 10 and 30 becomes 22. What
// leaves the reserve arrives in the magazine, so the sum of the two stays the same.
struct ReloadCase {
    int left, perClip, toReload, ammo;
    int wantLeft, wantAmmo;
};

TEST_F(FpsTest, ReloadingMovesBulletsFromTheReserveNeverPastTheMagazine) {
    const ReloadCase cases[] = {
        {2, 10, 10, 30, 10, 22}, // fills the magazine
        {2, 10, 3, 30, 5, 27},   // three per reload
        {2, 10, 10, 4, 6, 0},    // what the reserve has
        {2, 10, 10, 0, 2, 0},    // no reserve: no reload
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "/" << c.perClip << " +" << c.toReload << " from " << c.ammo);
        // Clears away the gun of the case before, so that index 0 below means this case's gun. The
        // objects are destroyed first because the list is what leads to them.
        for (auto& w : weapons->weaponOrder) world.destroy(*w);
        weapons->weaponOrder.clear();
        frames(1);
        WeaponBehavior& gun = addWeapon("Gun");
        gun.bulletsLeft = c.left;
        gun.bulletsPerClip = c.perClip;
        gun.bulletsToReload = c.toReload;
        gun.ammo = c.ammo;
        gun.reloadTime = 0.5f;
        // Takes the new gun in hand outright, without relying on the choice the list makes when it
        // starts.
        weapons->selectWeapon(0);
        frames(2);
        input.press("Reload");
        frames(1);
        // With an empty reserve the press must not even begin a reload, so the flag is expected in
        // the first three cases and not in the last.
        EXPECT_EQ(gun.reloading, c.ammo > 0);
        EXPECT_EQ(gun.bulletsLeft, c.left) << "nothing moves before the reload time";
        // 30 frames are 0.6 s, past the reload time of 0.5 s.
        frames(30);
        EXPECT_EQ(gun.bulletsLeft, c.wantLeft);
        EXPECT_EQ(gun.ammo, c.wantAmmo);
        EXPECT_FALSE(gun.reloading);
    }
}

TEST_F(FpsTest, AnEmptyGunWithoutReserveStaysEmpty) {
    WeaponBehavior& gun = addWeapon("Gun");
    gun.bulletsLeft = 1;
    gun.ammo = 0;
    frames(2);
    input.press("Fire");
    frames(1);
    EXPECT_EQ(gun.bulletsLeft, 0);
    frames(10);
    // This press finds 0 bullets and 0 in reserve: it must neither take the count below zero nor
    // begin a reload.
    input.press("Fire");
    frames(30);
    EXPECT_EQ(gun.bulletsLeft, 0);
    EXPECT_FALSE(gun.reloading);
}

TEST_F(FpsTest, WeaponExtensionPointsRunWhereTheyArePromised) {
    WeaponBehavior& gun = addWeapon("Gun");
    gun.bulletsLeft = 50; // more than the magazine: the kit clamps after the start hooks
    gun.bulletsPerClip = 10;
    // Start and hit hooks write to the same list, so its order and size show when each ran and how
    // often.
    std::vector<std::string> order;
    gun.addStartHook([&](WeaponBehavior& w) {
        order.push_back("start sees " + std::to_string(w.bulletsLeft));
        // The hook raises the magazine to 20 and fills it, so the clamp that follows has nothing
        // to cut. Had the clamp come first, the hook would have seen 10, not 50.
        w.bulletsLeft = w.bulletsPerClip = w.bulletsToReload = 20;
    });
    int framesSeen = 0;
    gun.addFrameHook([&](WeaponBehavior&) { ++framesSeen; });
    target("Wall", {0, kEye, -5}, {4, 4, 0.5f});
    gun.addHitHook([&](WeaponBehavior& w, const engine::RaycastHit&) {
        order.push_back("hit with " + std::to_string(w.bulletsLeft) + " left");
    });
    frames(2);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "start sees 50") << "the hook runs before the clamp";
    EXPECT_EQ(gun.bulletsLeft, 20) << "and the magazine is as large as the hook made it";
    EXPECT_EQ(gun.bulletsPerClip, 20);
    world.time().timeScale = 0;
    // The frame hook has been running since the start, so the paused frames are counted from here.
    const int before = framesSeen;
    input.press("Fire");
    frames(3);
    EXPECT_EQ(framesSeen, before + 3) << "frame hooks run while paused";
    EXPECT_EQ(gun.bulletsLeft, 20) << "but nothing fires";
    world.time().timeScale = 1;
    input.press("Fire");
    frames(1);
    ASSERT_EQ(order.size(), 2u);
    // The magazine held 20, so 19 shows that the bullet is spent before the hit hooks run; a hook
    // that reads bulletsLeft sees the count after the shot.
    EXPECT_EQ(order[1], "hit with 19 left");
}

TEST_F(FpsTest, TheWeaponListHoldsTheFirstWeaponIfOwnedElseWeaponZero) {
    addWeapon("Hands");
    addWeapon("Pistol");
    addWeapon("Rifle", false);
    // Index 2 is the rifle, added as not owned, so the list has to fall back to index 0.
    weapons->firstWeapon = 2;
    frames(1);
    EXPECT_EQ(weapons->currentWeapon, 0) << "the editor's first weapon is not owned";
    EXPECT_TRUE(weapons->weaponOrder[0]->activeSelf());
    EXPECT_FALSE(weapons->weaponOrder[2]->activeSelf());
    EXPECT_FALSE(weapons->selectWeapon(2));
    // The number in the input's name is the index in the list, counted from 0, so this picks the
    // pistol.
    input.press("Select Weapon 1");
    frames(1);
    EXPECT_EQ(weapons->currentWeapon, 1);
    input.press("Select Next Weapon"); // skips the rifle that is not owned, wraps to 0
    frames(1);
    EXPECT_EQ(weapons->currentWeapon, 0);
}

TEST_F(FpsTest, AWeaponListStartHookChoosesBeforeTheKitDoes) {
    addWeapon("Hands");
    addWeapon("Pistol");
    addWeapon("Rifle");
    weapons->firstWeapon = 1;
    // All three weapons are owned here, so either choice could be met. Ending with 2 shows that
    // the hook runs before the list reads firstWeapon.
    weapons->addStartHook([](kit::fps::PlayerWeapons& w) { w.firstWeapon = 2; });
    frames(1);
    EXPECT_EQ(weapons->currentWeapon, 2);
    EXPECT_TRUE(weapons->weaponOrder[2]->activeSelf());
    EXPECT_FALSE(weapons->weaponOrder[1]->activeSelf());
}

// A bullet's mark: left on a still wall facing the shooter, never on a body
// that moves, and gone after its lifetime (shrinking first), paused or not.
TEST_F(FpsTest, ABulletMarksAStillSurfaceNotAMovingBodyAndTheMarkGoesAway) {
    // The component types must be registered before the template below looks up "ImpactMark" by
    // name.
    kit::fps::registerFpsComponents(world.types());
    auto mark = std::make_shared<engine::ObjectTemplate>();
    mark->name = "Mark";
    engine::ObjectDesc o;
    o.id = o.name = "Mark";
    // The tag is how the test finds the marks in the world later on.
    o.tag = "Mark";
    o.components.push_back({world.types().find("ImpactMark"), true, {}});
    mark->desc.objects.push_back(o);

    WeaponBehavior& gun = addWeapon("Pistol");
    gun.bulletsLeft = gun.bulletsPerClip = 4;
    gun.impactMark = engine::Prefab{"Mark", mark};
    target("Wall", {0, kEye, -10}, {8, 8, 0.5f});
    frames(2);
    input.press("Fire");
    frames(1);
    std::vector<kit::fps::ImpactMark*> marks;
    for (engine::GameObject* g : world.findAllWithTag("Mark")) marks.push_back(g->getComponent<kit::fps::ImpactMark>());
    ASSERT_EQ(marks.size(), 1u);
    kit::fps::ImpactMark& m = *marks[0];
    // The wall's centre is at -10 and it is 0.5 deep, so its near face is at -10 + 0.25 = -9.75;
    // the mark stands 0.01 in front of that, towards the shooter.
    EXPECT_NEAR(m.transform().position().z, -9.75f + 0.01f, 1e-3f) << "on the wall's near face, a hair above it";
    EXPECT_NEAR(glm::dot(m.transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-3f)
        << "the mark's face (a model's front, its forward) points out of the wall, towards the shooter";

    world.time().timeScale = 0;
    frames(500);
    EXPECT_FALSE(world.findAllWithTag("Mark").empty()) << "a paused game holds its marks";
    world.time().timeScale = 1;
    // Runs to about the middle of the shrinking: a lifetime of 8 s with 1 s of shrinking would
    // give 7.5 s, or 375 frames. The scale should then be near a half, and 0.75 leaves room for
    // the frames already run.
    frames(static_cast<int>((m.seconds - m.shrinkSeconds / 2) / 0.02f));
    ASSERT_FALSE(world.findAllWithTag("Mark").empty());
    EXPECT_LT(m.transform().localScale().x, 0.75f) << "shrinking over its last second";
    // Half of shrinkSeconds is left, so a whole one and two frames is ample. The mark is destroyed
    // during these frames, so m must not be used after this line.
    frames(static_cast<int>(m.shrinkSeconds / 0.02f) + 2);
    EXPECT_TRUE(world.findAllWithTag("Mark").empty()) << "gone after its lifetime";

    // A loose crate in front of the wall: pushed, not marked.
    engine::BoxCollider& crate = target("Crate", {0, kEye, -5}, {1, 1, 1});
    // The rigidbody is what makes the crate a moving body. The wall still stands behind it, so a
    // shot that missed the crate would leave a mark there and fail the check below.
    crate.gameObject().addComponent<engine::Rigidbody>()->mass = 5;
    frames(1);
    input.press("Fire");
    frames(1);
    EXPECT_TRUE(world.findAllWithTag("Mark").empty()) << "a moving body keeps no mark";
}

} // namespace
} // namespace fpstest
