// Where widgets land: anchors, pivot, stretch and margins, local scale, and
// canvases that scale a 1920x1080 layout to other screens.
#include <gtest/gtest.h>

#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// A thousandth of a pixel leaves room for float rounding in the scaled layouts and still catches
// any visible shift.
constexpr float kEps = 1e-3f;

// The edges are checked one by one without stopping, so a failure shows whether a rect is moved,
// resized or both.
void expectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, kEps);
    EXPECT_NEAR(r.min.y, min.y, kEps);
    EXPECT_NEAR(r.max.x, max.x, kEps);
    EXPECT_NEAR(r.max.y, max.y, kEps);
}

// The anchors mark a box within the parent, size is added to that box, and the pivot is the point
// of the widget that is placed. With a -20 size the stretched case gets 400 - 20 = 380 by 180
// about the centre (300, 150), hence {110, 60} to {490, 240}. In the bottom-right case the pivot
// lands on (500, 250) - (5, 5) = (495, 245), and the widget extends up and left from there.
TEST(RectLayout, AnchorsPivotAndSizePlaceAChildInItsParent) {
    const UiRect parent{{100, 50}, {500, 250}}; // 400 x 200
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        // Scales positions and sizes but not the parent's rect, which is already in pixels. At 0.5
        // an offset of 20 moves the centre from 300 to 310, and 100 x 40 becomes 50 x 20, giving
        // {285, 140} to {335, 160}.
        float unitScale;
        glm::vec2 min, max;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, 1, {250, 130}, {350, 170}},
        {"centred, offset down-right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 40}, 1, {260, 150}, {360, 190}},
        {"top-left corner, pivot top-left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 40}, 1, {100, 50}, {200, 90}},
        {"bottom-right corner, pivot bottom-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 40}, 1, {395, 205}, {495, 245}},
        {"top-centre, pivot top", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {80, 30}, 1, {260, 60}, {340, 90}},
        {"stretched both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1, {100, 50}, {500, 250}},
        {"stretched with a 10 unit margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 1, {110, 60}, {490, 240}},
        {"stretched across, fixed height at the bottom", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, 1, {100, 220}, {500, 250}},
        {"units at half scale", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {100, 40}, 0.5f, {285, 140}, {335, 160}},
        {"left half of the parent", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, 1, {100, 50}, {300, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.size = c.size;
        expectRect(layoutRect(parent, c.unitScale, rt), c.min, c.max);
    }
}

// With the pivot in the top-left corner, doubling leaves that corner in place and grows the widget
// right and down. With a centred pivot it grows evenly about (400, 300), to {300, 250} and {500,
// 350}.
TEST(RectLayout, LocalScaleGrowsAWidgetAboutItsPivot) {
    RectTransform rt;
    rt.anchorMin = rt.anchorMax = glm::vec2(0.0f);
    rt.pivot = glm::vec2(0.0f);
    rt.size = glm::vec2(100, 50);
    expectRect(layoutRect(UiRect{{0, 0}, {800, 600}}, 1, rt, glm::vec2(2.0f)), {0, 0}, {200, 100});
    rt.pivot = glm::vec2(0.5f);
    rt.anchorMin = rt.anchorMax = glm::vec2(0.5f);
    expectRect(layoutRect(UiRect{{0, 0}, {800, 600}}, 1, rt, glm::vec2(2.0f)), {300, 250}, {500, 350});
}

// A match of 0 follows the width's ratio and 1 the height's; between them the ratios are blended
// by multiplying powers, not by averaging. For 800x600 at 0.5 that is the root of 0.4167 * 0.5556,
// about 0.481. For 3840x540 it is the root of 2 * 0.5, which is 1, where an average would give
// 1.25.
TEST(CanvasScale, AReferenceLayoutScalesToOtherScreens) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.0f},
        {{1280, 720}, 0.5f, 2.0f / 3.0f},
        {{1280, 720}, 0.0f, 2.0f / 3.0f},
        {{3840, 2160}, 0.5f, 2.0f},
        {{800, 600}, 0.0f, 800.0f / 1920.0f},
        {{800, 600}, 1.0f, 600.0f / 1080.0f},
        // Half-way (in log terms) between the width's and the height's scale.
        {{800, 600}, 0.5f, std::sqrt(800.0f / 1920.0f * 600.0f / 1080.0f)},
        // Twice as wide and half as tall keeps scale 1 when matching both equally.
        {{3840, 540}, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(canvasScale(CanvasScaleMode::ScaleWithScreenSize, {1920, 1080}, c.match, 1, c.screen), c.scale, 1e-5f);
    }
    // In this mode the result is the given factor of 1.5 alone; the screen and the reference size
    // play no part.
    EXPECT_FLOAT_EQ(canvasScale(CanvasScaleMode::ConstantPixelSize, {1920, 1080}, 0.5f, 1.5f, {800, 600}), 1.5f);
}

// A menu laid out for 1920x1080: a full-screen panel, a title stretched across
// the top with margins, a button pinned to the bottom centre, a badge in the
// top-right corner of the button.
TEST(RectLayout, A1080pMenuFitsSmallerScreens) {
    // The first two screens share the layout's proportions, while 800x600 does not: at a scale of
    // about 0.481 it is roughly 1663 x 1247 units, so only widgets tied to the right edges end up
    // in place.
    for (glm::vec2 screen : {glm::vec2(1920, 1080), glm::vec2(1280, 720), glm::vec2(800, 600)}) {
        SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
        UiWorld w(screen);
        GameObject& canvas = w.canvas();
        // The expected rects are worked out from this scale, so the mode, the reference size and
        // the match must agree with those of the canvas the helper makes.
        const float k = canvasScale(CanvasScaleMode::ScaleWithScreenSize, {1920, 1080}, 0.5f, 1, screen);
        GameObject& panel = w.widget("Panel", canvas, glm::vec2(0.5f), {0, 0}, {0, 0});
        panel.getComponent<RectTransform>()->stretchToParent();
        // The helper sets both anchors to one point, so they are spread along the top edge
        // afterwards. Only then does the width of -80 mean a margin of 40 units on each side. With
        // the pivot at the top, the title runs from 40 to 160 units down.
        GameObject& title = w.widget("Title", panel, glm::vec2(0.5f), {0, 40}, {-80, 120});
        auto* trt = title.getComponent<RectTransform>();
        trt->anchorMin = {0, 0};
        trt->anchorMax = {1, 0};
        trt->pivot = {0.5f, 0};
        GameObject& play = w.widget("Play", panel, {0.5f, 1}, {0, -60}, {480, 120});
        // With the pivot on its bottom edge the button ends 60 units above the screen's bottom. At
        // 1280x720, where a unit is 2/3 of a pixel, it spans x 480 to 800 and y 600 to 680.
        play.getComponent<RectTransform>()->pivot = {0.5f, 1};
        // The badge's centre sits on the button's top-right corner, so half of its width and
        // height, 20 units, lies outside the button.
        GameObject& badge = w.widget("Badge", play, {1, 0}, {0, 0}, {40, 40});

        expectRect(w.rectOf(panel), {0, 0}, screen);
        expectRect(w.rectOf(title), {40 * k, 40 * k}, {screen.x - 40 * k, 160 * k});
        const glm::vec2 playSize = glm::vec2(480, 120) * k;
        const glm::vec2 playMin(screen.x / 2 - playSize.x / 2, screen.y - 60 * k - playSize.y);
        expectRect(w.rectOf(play), playMin, playMin + playSize);
        const glm::vec2 corner(playMin.x + playSize.x, playMin.y);
        expectRect(w.rectOf(badge), corner - glm::vec2(20 * k), corner + glm::vec2(20 * k));
        // Everything stays on screen.
        const UiLayout layout = w.ui->layout();
        for (const UiNode& n : layout.nodes()) {
            // The tolerance is needed because the panel's edges lie exactly on the screen's edges,
            // where rounding may put them a hair outside.
            EXPECT_GE(n.rect.min.x, -kEps) << n.object->name();
            EXPECT_GE(n.rect.min.y, -kEps) << n.object->name();
            EXPECT_LE(n.rect.max.x, screen.x + kEps) << n.object->name();
            EXPECT_LE(n.rect.max.y, screen.y + kEps) << n.object->name();
        }
    }
}

TEST(UiLayout, ObjectsWithoutWidgetsPassTheRectThroughAndInactiveOnesAreLeftOut) {
    UiWorld w({1280, 720});
    // A plain holder object with no canvas and no widget parts, as older scenes have.
    GameObject& holder = w.world.createObject("Holder");
    GameObject& fill = w.world.createObject("Fill");
    fill.transform().setParent(&holder.transform(), false);
    fill.addComponent<Image>();
    GameObject& hidden = w.world.createObject("Hidden");
    hidden.transform().setParent(&fill.transform(), false);
    hidden.addComponent<Image>();
    GameObject& child = w.world.createObject("ChildOfHidden");
    child.transform().setParent(&hidden.transform(), false);
    child.addComponent<Image>();
    // Only the middle object is switched off. Its child stays active itself and must be left out
    // because of its parent.
    hidden.setActive(false);

    const UiLayout l = w.ui->layout();
    EXPECT_EQ(l.find(holder), nullptr) << "no widget parts: not a node";
    // A missing node has to end the test here, because the next lines read through the pointer.
    ASSERT_NE(l.find(fill), nullptr);
    expectRect(l.find(fill)->rect, {0, 0}, {1280, 720});
    EXPECT_NEAR(l.find(fill)->unitScale, 2.0f / 3.0f, 1e-5f) << "outside a canvas: the default 1920x1080 canvas";
    EXPECT_EQ(l.find(hidden), nullptr);
    EXPECT_EQ(l.find(child), nullptr);
}

// A banner's strip moves the HUD out of its way, but what marks the 3-D
// view's centre (drawn under the banner too) must stay at the window's centre.
TEST(UiLayout, ABannersStripShrinksCanvasesButNotOneOverTheWholeScreen) {
    UiWorld w({1280, 720});
    GameObject& hud = w.canvas("HUD");
    GameObject& view = w.canvas("View");
    view.getComponent<Canvas>()->wholeScreen = true;
    GameObject& hudMark = w.widget("HUD Mark", hud, {0.5f, 0.5f}, {0, 0}, {60, 60});
    GameObject& viewMark = w.widget("View Mark", view, {0.5f, 0.5f}, {0, 0}, {60, 60});
    struct Case {
        const char* what;
        // The first number is the strip at the top and the second the one at the bottom. A strip
        // of 90 at the top leaves y 90 to 720, centred on 405; at the bottom it leaves 0 to 630,
        // centred on 315.
        UiInsets insets;
        glm::vec2 hudCentre;
    };
    const Case cases[] = {
        {"no banner", {}, {640, 360}},
        {"a banner at the top", {90, 0, 0, 0}, {640, 405}},
        {"a banner at the bottom", {0, 90, 0, 0}, {640, 315}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New insets replace the former ones: added up, the last case would have strips on both
        // sides and its centre back at 360. The layout is taken again after each change.
        w.ui->setSafeInsets(c.insets);
        const UiLayout l = w.ui->layout();
        ASSERT_TRUE(l.find(hudMark) && l.find(viewMark));
        EXPECT_NEAR(l.find(hudMark)->rect.center().y, c.hudCentre.y, kEps);
        EXPECT_NEAR(l.find(viewMark)->rect.center().x, 640.0f, kEps);
        EXPECT_NEAR(l.find(viewMark)->rect.center().y, 360.0f, kEps) << "the view's centre, banner or not";
        // The mark's 60 units at 2/3 make 40 pixels. Scaled for the 630 pixels a banner leaves, it
        // would be about 37.4, so this catches a canvas that keeps its centre but still shrinks.
        EXPECT_NEAR(l.find(viewMark)->rect.size().x, 40.0f, kEps) << "scaled for the whole 1280x720 window";
    }
}

// Top is made first and must still come last, so creation order alone cannot pass. First and
// Second share the default order, which leaves their order in the scene to decide.
TEST(UiLayout, CanvasesDrawBySortOrderThenSceneOrder) {
    UiWorld w;
    GameObject& top = w.canvas("Top");
    top.getComponent<Canvas>()->sortOrder = 10;
    top.addComponent<Image>();
    GameObject& first = w.canvas("First");
    first.addComponent<Image>();
    GameObject& second = w.canvas("Second");
    second.addComponent<Image>();
    // Plain auto keeps a list of its own, since the layout it comes from is a temporary that is
    // gone after this line.
    const auto nodes = w.ui->layout().nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].object, &first);
    EXPECT_EQ(nodes[1].object, &second);
    EXPECT_EQ(nodes[2].object, &top);
}

TEST(UiLayout, CanvasesOfOneOrderDrawSceneBySceneInTheOrderTheScenesWereMade) {
    UiWorld w;
    // The new scene is made active so that the canvas created next belongs to it rather than to
    // the persistent scene.
    w.world.activateScene(w.world.createScene("Level"));
    GameObject& level = w.canvas("Level Canvas"); // in the level, made first
    level.addComponent<Image>();
    // Named explicitly, the persistent scene takes this canvas although another one is active. It
    // is made second and expected first, so the order of the scenes has to win over the order in
    // which the objects were made.
    GameObject& kept = w.world.createObject("Kept Canvas", &w.world.persistentScene());
    kept.addComponent<Canvas>();
    kept.addComponent<Image>();
    const auto nodes = w.ui->layout().nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].object, &kept) << "the persistent scene is the world's first";
    EXPECT_EQ(nodes[1].object, &level);
}

} // namespace
} // namespace engine
