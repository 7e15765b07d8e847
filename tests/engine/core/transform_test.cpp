// Transforms: local and world values through a parent chain, Euler angles,
// direction vectors, re-parenting, and finding children by path.
// Conventions under test (transform.h): right-handed, Y up, forward is -Z
// (kForward, lookRotation),
// Euler degrees applied as q = Ry * Rx * Rz and read back in [0, 360).
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/core/world.h"

namespace {

using engine::GameObject;
using engine::Transform;
using glm::quat;
using glm::vec3;

constexpr float kEps = 1e-4f;

testing::AssertionResult near(vec3 got, vec3 want, float eps = kEps) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), vec3(eps)))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << glm::to_string(got) << ", want " << glm::to_string(want);
}

// The same rotation (q and -q are one rotation).
testing::AssertionResult sameRotation(quat got, quat want) {
    if (std::abs(std::abs(glm::dot(got, want)) - 1.0f) < 1e-5f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << glm::to_string(got) << ", want " << glm::to_string(want);
}

class TransformTest : public testing::Test {
protected:
    Transform& make(const char* name) { return world.createObject(name).transform(); }
    engine::World world;
};

TEST_F(TransformTest, WorldValuesComposeThroughAParentChain) {
    Transform& p = make("P");
    Transform& c = make("C");
    Transform& g = make("G");
    p.setLocalPosition({1, 2, 3});
    p.setLocalEulerAngles({0, 90, 0});
    p.setLocalScale(vec3(2));
    ASSERT_TRUE(c.setParent(&p, false));
    c.setLocalPosition({1, 0, 0});
    c.setLocalEulerAngles({0, 90, 0});
    c.setLocalScale({1, 3, 1});
    ASSERT_TRUE(g.setParent(&c, false));
    g.setLocalPosition({0, 0, -1});

    // (1,0,0) scaled by 2 and turned 90 degrees about +Y becomes (0,0,-2).
    EXPECT_TRUE(near(c.position(), {1, 2, 1}));
    EXPECT_TRUE(near(c.eulerAngles(), {0, 180, 0}));
    EXPECT_TRUE(near(c.lossyScale(), {2, 6, 2}));
    // (0,0,-1) turned 90 degrees is (-1,0,0), which cancels C's offset: G sits on P.
    EXPECT_TRUE(near(g.position(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(g.rotation(), Transform::fromEulerDegrees({0, 180, 0})));
    EXPECT_TRUE(near(g.localPosition(), {0, 0, -1})) << "local values are what was set";

    // World positions follow a change anywhere up the chain, including after a read.
    p.setLocalPosition({0, 0, 0});
    EXPECT_TRUE(near(p.position(), {0, 0, 0}));
    p.setLocalPosition({10, 0, 0}); // P was read (clean) while its children were not
    EXPECT_TRUE(near(g.position(), {10, 0, 0}));
    c.setLocalPosition({1, 5, 0});
    EXPECT_TRUE(near(g.position(), {10, 10, 0})) << "C's y of 5 is scaled by P's 2";

    // Points and directions go both ways.
    const vec3 local{0.5f, -1, 2};
    EXPECT_TRUE(near(g.inverseTransformPoint(g.transformPoint(local)), local));
    EXPECT_TRUE(near(p.transformDirection({1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(near(p.inverseTransformDirection({0, 0, -1}), {1, 0, 0}));
}

TEST_F(TransformTest, SettingWorldValuesUnderATransformedParentLandsWhereAsked) {
    Transform& p = make("P");
    Transform& c = make("C");
    p.setLocalPosition({-3, 1, 4});
    p.setLocalEulerAngles({30, 45, 10});
    p.setLocalScale({2, 1, 0.5f});
    c.setParent(&p, false);
    c.setPosition({7, -2, 5});
    EXPECT_TRUE(near(c.position(), {7, -2, 5}, 1e-3f));
    const quat want = Transform::fromEulerDegrees({10, 200, 30});
    c.setRotation(want);
    EXPECT_TRUE(sameRotation(c.rotation(), want));
    c.setPositionAndRotation({0, 0, 0}, quat(1, 0, 0, 0));
    EXPECT_TRUE(near(c.position(), {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(near(c.forward(), {0, 0, -1}));
}

struct Directions {
    vec3 euler, forward, right, up;
};

TEST_F(TransformTest, ForwardRightAndUpFollowTheRotation) {
    const Directions cases[] = {
        {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // yaw: turn left
        {{90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // pitch +90 looks up
        {{0, 0, 90}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},  // roll
        {{90, 90, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},  // pitch first, then yaw
        {{0, 180, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    };
    Transform& t = make("T");
    for (const Directions& d : cases) {
        SCOPED_TRACE(glm::to_string(d.euler));
        t.setEulerAngles(d.euler);
        EXPECT_TRUE(near(t.forward(), d.forward));
        EXPECT_TRUE(near(t.right(), d.right));
        EXPECT_TRUE(near(t.up(), d.up));
    }
    // Under a parent the directions are world directions.
    Transform& c = make("C");
    c.setParent(&t, false);
    t.setEulerAngles({0, 90, 0});
    c.setLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(c.forward(), {0, 0, 1}));
}

TEST_F(TransformTest, EulerAnglesRoundTripAndReadBackInZeroTo360) {
    struct Case {
        vec3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}}, {{80, 0, 0}, {80, 0, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{0, 360, 0}, {0, 0, 0}},           {{45, 135, 225}, {45, 135, 225}},
        {{350, 270, 5}, {350, 270, 5}},   {{0, 720 + 15, 0}, {0, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.in));
        const quat q = Transform::fromEulerDegrees(c.in);
        EXPECT_TRUE(near(Transform::toEulerDegrees(q), c.out, 2e-3f));
        EXPECT_TRUE(sameRotation(Transform::fromEulerDegrees(Transform::toEulerDegrees(q)), q));
    }
    // A pitch past 90 degrees reads back as the equal rotation with pitch under 90, and
    // at exactly 90 (gimbal lock) only the rotation itself is kept.
    for (vec3 e : {vec3(100, 10, 20), vec3(90, 30, 0), vec3(270, 60, 45)}) {
        SCOPED_TRACE(glm::to_string(e));
        const quat q = Transform::fromEulerDegrees(e);
        const vec3 back = Transform::toEulerDegrees(q);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(back, vec3(0))) && glm::all(glm::lessThan(back, vec3(360))));
        EXPECT_TRUE(sameRotation(Transform::fromEulerDegrees(back), q));
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValuesAsAsked) {
    struct Case {
        bool worldPositionStays;
        vec3 position, euler, scale; // the child's world values afterwards
        vec3 localPosition;
    };
    const Case cases[] = {
        // Parent at (10,0,0), yawed 90, scaled 2; the child was at (0,0,-4) in the world.
        {true, {0, 0, -4}, {0, 30, 0}, {1, 1, 1}, {2, 0, -5}},
        {false, {2, 0, 0}, {0, 120, 0}, {2, 2, 2}, {0, 0, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "keeping the world pose" : "keeping the local values");
        engine::World w;
        Transform& parent = w.createObject("P").transform();
        Transform& child = w.createObject("C").transform();
        parent.setPosition({10, 0, 0});
        parent.setEulerAngles({0, 90, 0});
        parent.setLocalScale(vec3(2));
        child.setPosition({0, 0, -4});
        child.setEulerAngles({0, 30, 0});
        ASSERT_TRUE(child.setParent(&parent, c.worldPositionStays));
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_EQ(parent.childCount(), 1u);
        EXPECT_TRUE(near(child.position(), c.position, 1e-3f));
        EXPECT_TRUE(near(child.eulerAngles(), c.euler, 1e-2f));
        EXPECT_TRUE(near(child.lossyScale(), c.scale));
        EXPECT_TRUE(near(child.localPosition(), c.localPosition, 1e-3f));

        // And back to the root: keeping the world pose leaves it where it is now.
        const vec3 before = child.position();
        ASSERT_TRUE(child.setParent(nullptr, true));
        EXPECT_EQ(parent.childCount(), 0u);
        EXPECT_TRUE(near(child.position(), before, 1e-3f));
        EXPECT_TRUE(near(child.lossyScale(), c.scale, 1e-3f));
    }
}

TEST_F(TransformTest, SetParentRefusesToMakeATransformItsOwnAncestor) {
    Transform& a = make("A");
    Transform& b = make("B");
    Transform& c = make("C");
    ASSERT_TRUE(b.setParent(&a));
    ASSERT_TRUE(c.setParent(&b));
    EXPECT_FALSE(a.setParent(&c)) << "grandchild";
    EXPECT_FALSE(a.setParent(&b)) << "child";
    EXPECT_FALSE(a.setParent(&a)) << "itself";
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.childCount(), 1u);
    EXPECT_TRUE(c.isChildOf(a));
    EXPECT_FALSE(a.isChildOf(c));
    EXPECT_EQ(c.root(), &a);

    // Moving a subtree elsewhere keeps its own children.
    Transform& d = make("D");
    ASSERT_TRUE(b.setParent(&d));
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_EQ(c.root(), &d);
}

TEST_F(TransformTest, FindFollowsAPathOfChildNames) {
    Transform& canvas = make("Canvas");
    Transform& panel = make("Panel");
    Transform& button = make("Button");
    Transform& label = make("Label");
    panel.setParent(&canvas);
    button.setParent(&panel);
    label.setParent(&button);
    EXPECT_EQ(canvas.find("Panel"), &panel);
    EXPECT_EQ(canvas.find("Panel/Button/Label"), &label);
    EXPECT_EQ(panel.find("Button"), &button);
    EXPECT_EQ(canvas.find("Button"), nullptr) << "only direct children at each step";
    EXPECT_EQ(canvas.find("Panel/Missing"), nullptr);
    EXPECT_EQ(canvas.child(0), &panel);
    EXPECT_EQ(canvas.child(1), nullptr);
}

TEST_F(TransformTest, LookAtTurnsForwardTowardTheTarget) {
    Transform& t = make("T");
    t.setPosition({1, 1, 1});
    t.lookAt({1, 1, 11});
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    t.lookAt({1, 5, 1}); // straight up: still a valid rotation
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
    t.lookAt({1, 1, 1}); // at itself: unchanged
    EXPECT_TRUE(near(t.forward(), {0, 1, 0}));
}

TEST(LookRotation, PutsForwardAlongTheDirectionAndUpTowardsUp) {
    struct Case {
        const char* what;
        vec3 direction, up, wantForward, wantUp;
    };
    const Case cases[] = {
        {"along forward itself: no turn", {0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"behind: a half turn about up", {0, 0, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"to the right, not unit length", {3, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"climbing", {0, 1, -1}, {0, 1, 0}, {0, 0.70710678f, -0.70710678f}, {0, 0.70710678f, 0.70710678f}},
        {"an up that is not square to it", {1, 0, 0}, {0, 1, 1}, {1, 0, 0}, {0, 0.70710678f, 0.70710678f}},
        {"straight up: the fallback up", {0, 2, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}},
        {"straight down: the fallback up", {0, -1, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quat q = engine::lookRotation(c.direction, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * engine::kForward, c.wantForward));
        EXPECT_TRUE(near(q * engine::kUp, c.wantUp));
        EXPECT_TRUE(near(q * engine::kRight, glm::cross(c.wantForward, c.wantUp))) << "still right-handed";
    }
    EXPECT_TRUE(sameRotation(engine::lookRotation({0, 0, 0}), quat(1, 0, 0, 0))) << "no direction: no turn";
    // A transform turned by it reports that forward.
    engine::World world;
    Transform& t = world.createObject("T").transform();
    t.setRotation(engine::lookRotation({-2, 0, 2}));
    EXPECT_TRUE(near(t.forward(), glm::normalize(vec3(-1, 0, 1))));
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& t = make("T");
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, -1}); // along its own forward
    EXPECT_TRUE(near(t.position(), {-1, 0, 0}));
    t.translate({0, 0, -1}, engine::Space::World);
    EXPECT_TRUE(near(t.position(), {-1, 0, -1}));

    Transform& r = make("R");
    r.setEulerAngles({0, 90, 0});
    r.rotate({90, 0, 0}); // pitch about its own right, which is world -Z
    EXPECT_TRUE(near(r.forward(), {0, 1, 0}));
    Transform& s = make("S");
    s.setEulerAngles({0, 90, 0});
    s.rotate({90, 0, 0}, engine::Space::World); // about world X, which is its backward axis
    EXPECT_TRUE(near(s.forward(), {-1, 0, 0}));
    EXPECT_TRUE(near(s.up(), {0, 0, 1}));
}

} // namespace
