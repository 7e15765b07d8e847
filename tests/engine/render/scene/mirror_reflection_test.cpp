#include "engine/render/scene/mirror_reflection.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/quality_settings.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/render_texture.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

::testing::AssertionResult nearMatrix(const glm::mat4& a, const glm::mat4& b, float eps = 1e-4f) {
    // glm indexes the column first, so the message names column, then row, of the first element
    // that differs.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > eps)
                return ::testing::AssertionFailure() << "element [" << c << "][" << r << "]: " << a[c][r] << " vs "
                                                     << b[c][r];
    return ::testing::AssertionSuccess();
}

// A viewer looking across a water plane at y = 0, with the water on layer 4
// drawn by the shared "water" material.
class MirrorReflectionTest : public testing::SceneGlTest {
protected:
    glm::ivec2 windowSize() const override { return {160, 120}; }

    void SetUp() override {
        testing::SceneGlTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function only. Without this check
        // the code below would go on to use a render system that may not exist.
        if (HasFatalFailure()) return;
        GameObject& v = world.createObject("Main Camera");
        v.setTag("MainCamera");
        v.transform().setPosition({0.0f, 1.0f, 4.0f});
        viewer = v.addComponent<Camera>();
        water = rs->material("water");
        ASSERT_NE(water, nullptr);
        // With both at zero, single pixels can be compared with positions worked out from the
        // geometry alone.
        water->setFloat("_WaveStrength", 0.0f);
        water->setFloat("_Distortion", 0.0f);
    }

    MirrorReflection& mirror(const char* name = "Water", glm::vec3 position = {}, glm::vec3 scale = {40, 1, 40}) {
        GameObject& o = world.createObject(name);
        // The reflection camera leaves this layer out of its mask, which keeps the water from
        // being drawn into its own reflection.
        o.setLayer(MirrorReflection::kWaterLayer);
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        auto* r = o.addComponent<MeshRenderer>();
        r->primitive = "plane";
        r->material = "water";
        r->castShadows = false;
        // Added last, once the renderer names its material: a test reads oceanMaterial straight
        // after this call, with no frame between.
        return *o.addComponent<MirrorReflection>();
    }

    GameObject& box(const char* name, glm::vec3 position, glm::vec4 colour, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(position);
        auto* r = o.addComponent<MeshRenderer>();
        r->primitive = "box";
        // Unlit, so the box shows its own colour whatever the lights do, and a pixel on a red one
        // can be expected to read 255.
        r->material = "unlit";
        r->color = colour;
        return o;
    }

    Camera* viewer = nullptr;
    render::Material* water = nullptr;
};

TEST_F(MirrorReflectionTest, FindsTheWaterMaterialOfItsRenderer) {
    MirrorReflection& m = mirror();
    // The same pointer as the render system's own, not a copy, so values the mirror sets are seen
    // by everything drawn with "water".
    EXPECT_EQ(m.oceanMaterial, water);
    EXPECT_EQ(MirrorReflection::instance(world), &m);
}

TEST_F(MirrorReflectionTest, AlphaIsKeptInRangeAndPicksTheWaterShadersLevelOfDetail) {
    struct Case {
        float alpha;
        bool reflection;
        float wantAlpha;
        int wantLod;
        bool wantCamera;
    };
    // Alpha is brought into 0 to 1 first, then the level is picked. Full alpha gives 200 with the
    // reflection and 100 without; anything lower gives 250 and 150. So -0.5 is stored as 0 and,
    // with the reflection on, ends at 250.
    const Case cases[] = {
        {1.7f, true, 1.0f, 200, true},   // stored back as 1: opaque reflection
        {0.4f, false, 0.4f, 150, false}, // blended sky colours, no reflection camera
        {-0.5f, true, 0.0f, 250, true},  // blended reflection
        {1.0f, false, 1.0f, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << (c.reflection ? " on" : " off"));
        MirrorReflection& m = mirror();
        m.alpha = c.alpha;
        m.enableMirrorReflection = c.reflection;
        frame();
        EXPECT_FLOAT_EQ(m.alpha, c.wantAlpha);
        EXPECT_EQ(water->shader().maximumLod(), c.wantLod);
        EXPECT_FLOAT_EQ(*water->getFloat("_Alpha"), c.wantAlpha);
        EXPECT_EQ(static_cast<bool>(m.m_ReflectionCamera), c.wantCamera);
        // The next case's mirror must be the only one writing to the shared material, or the
        // values read could be this one's.
        world.destroy(m.gameObject());
        frame();
    }
}

TEST_F(MirrorReflectionTest, TheReflectionCameraIsTheViewerMirroredWithTheWaterLeftOut) {
    struct Case {
        const char* what;
        int reflectLayers;
        int wantMask;
    };
    const Case cases[] = {
        {"every layer", -1, ~(1 << 4)},
        {"water asked for", (1 << 4) | 1, 1},
        {"some layers", (1 << 9) | (1 << 2), (1 << 9) | (1 << 2)},
    };
    viewer->depth = 3.0f;
    viewer->transform().setEulerAngles({-10.0f, 30.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MirrorReflection& m = mirror("Water", {0.0f, 0.5f, 0.0f});
        m.m_ReflectLayers = c.reflectLayers;
        frame();
        Camera* rc = m.m_ReflectionCamera.get();
        ASSERT_NE(rc, nullptr);
        EXPECT_EQ(rc->cullingMask, c.wantMask);
        EXPECT_FLOAT_EQ(rc->depth, 2.0f);
        EXPECT_TRUE(rc->invertCulling);
        EXPECT_FALSE(rc->renderCamera().receivesShadows); // they would not show in its texture
        EXPECT_EQ(rc->gameObject().name(), "Mirror Refl Camera id" + std::to_string(m.id()) + " for Main Camera");
        // Mirrored in y = 0.5 + the clip offset: the viewer's eye at 1 is seen from 0.
        const float plane = 0.5f + m.m_ClipPlaneOffset;
        EXPECT_NEAR(rc->renderCamera().eyePosition().y, 2.0f * plane - 1.0f, 1e-4f);
        EXPECT_NEAR(rc->renderCamera().eyePosition().z, 4.0f, 1e-4f);
        world.destroy(m.gameObject());
        frame();
    }
}

TEST_F(MirrorReflectionTest, AScaledMirrorsLookupMatrixDividesItsScaleOut) {
    viewer->transform().setEulerAngles({-15.0f, 0.0f, 0.0f});
    // Takes clip coordinates from -1..1 to texture coordinates in 0..1. The scale applies first
    // and the shift second: -1 becomes -0.5, then 0.
    const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    // The last scale differs on every axis, so dividing by one common factor would not pass.
    for (glm::vec3 scale : {glm::vec3(1.0f), glm::vec3(220.0f, 1.0f, 220.0f), glm::vec3(2.0f, 3.0f, 0.5f)}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale.x << " " << scale.y << " " << scale.z);
        MirrorReflection& m = mirror("Water", {}, scale);
        frame();
        const glm::mat4 viewerPart = toTexture * viewer->projectionMatrix() * viewer->worldToCameraMatrix();
        // The inverse scale stands rightmost and so acts on the point first: with a scale of 220,
        // x = 3 arrives as 660 and is brought back to 3 before the viewer's matrices apply.
        const glm::mat4 want = viewerPart * glm::scale(glm::mat4(1.0f), 1.0f / scale);
        EXPECT_TRUE(nearMatrix(*water->getMatrix("_ProjMatrix"), want));
        // What the water shader does with it: the world point times the scale
        // lands where the viewer sees that world point.
        const glm::vec3 point(3.0f, 0.0f, -7.0f);
        // Each result is a single vector. It is put in the first column of an otherwise zero
        // matrix so that nearMatrix() can compare it.
        EXPECT_TRUE(nearMatrix(glm::mat4(*water->getMatrix("_ProjMatrix") * glm::vec4(point * scale, 1.0f),
                                         glm::vec4(0), glm::vec4(0), glm::vec4(0)),
                               glm::mat4(viewerPart * glm::vec4(point, 1.0f), glm::vec4(0), glm::vec4(0), glm::vec4(0))));
        world.destroy(m.gameObject());
        frame();
    }
}

// The reflection texture shows an earlier frame's picture while the frame
// draws the next: the water looks it up through the view it was drawn from,
// so it stays in place as the viewer turns. At the low levels it is drawn
// every second frame, the latest picture kept in between. The first frame,
// another viewer, a resized screen, another quality level (a new texture or
// not) and a mirror switched back on draw at once and look up their own.
TEST_F(MirrorReflectionTest, TheWaterLooksUpTheFrameBeforesPictureThroughThatFramesView) {
    auto& quality = world.provide(std::make_shared<QualitySettings>());
    quality.setLevel(1);
    GameObject& o = world.createObject("Other Camera");
    o.transform().setPosition({2.0f, 3.0f, 6.0f});
    o.transform().setEulerAngles({-20.0f, 15.0f, 0.0f});
    Camera* other = o.addComponent<Camera>();
    other->depth = -5.0f;
    const glm::vec3 scale(40, 1, 40);
    MirrorReflection& m = mirror("Water", {}, scale);
    const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    auto lookup = [&](const Camera& v) {
        return toTexture * v.projectionMatrix() * v.worldToCameraMatrix() * glm::scale(glm::mat4(1.0f), 1.0f / scale);
    };
    // The offscreen window keeps its size: the viewer's aspect stands in for a resize.
    const float small = 4.0f / 3.0f, wide = 2.0f;
    struct Step {
        const char* what;
        float yaw;         // the main viewer's
        bool otherViewer;
        int level;
        float aspect;      // the viewer's
        bool on;           // the mirror's switch
        bool redrawn;      // the reflection camera draws this frame
        float wantYaw;     // of the view the lookup must be
        bool wantOther;
    };
    const Step steps[] = {
        {"first frame: its own view", 0.0f, false, 1, small, true, true, 0.0f, false},
        {"every second frame: turned, not redrawn, the latest picture's view", 10.0f, false, 1, small, true, false,
         0.0f, false},
        {"turned again, redrawn: meanwhile the picture two frames before", 20.0f, false, 1, small, true, true, 0.0f,
         false},
        {"still, not redrawn: the picture the frame before drew", 20.0f, false, 1, small, true, false, 20.0f, false},
        {"turned, redrawn", 30.0f, false, 1, small, true, true, 20.0f, false},
        {"another viewer: its own view at once", 30.0f, true, 1, small, true, true, 0.0f, true},
        {"back to the main one: its own view", 30.0f, false, 1, small, true, true, 30.0f, false},
        {"a screen of another shape: its own view at once", 40.0f, false, 1, wide, true, true, 40.0f, false},
        {"then not redrawn", 50.0f, false, 1, wide, true, false, 40.0f, false},
        {"another level, the same size of texture: its own view at once", 60.0f, false, 2, wide, true, true, 60.0f,
         false},
        {"redrawn every frame there: the frame before's", 70.0f, false, 2, wide, true, true, 60.0f, false},
        {"another level, a new texture: its own view", 80.0f, false, 3, wide, true, true, 80.0f, false},
        {"then the frame before's again", 90.0f, false, 3, wide, true, true, 80.0f, false},
        {"back to every second frame: its own view at once", 100.0f, false, 1, wide, true, true, 100.0f, false},
        {"switched off: no reflection drawn, the lookup left as it was", 110.0f, false, 1, wide, false, false, 100.0f,
         false},
        {"switched on again: its own view at once", 120.0f, false, 1, wide, true, true, 120.0f, false},
        {"and not redrawn the frame after", 130.0f, false, 1, wide, true, false, 120.0f, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        viewer->setAspect(st.aspect);
        quality.setLevel(st.level);
        m.enableMirrorReflection = st.on;
        m.cam = st.otherViewer ? Ref<Camera>(other) : Ref<Camera>(viewer);
        viewer->transform().setEulerAngles({-10.0f, st.wantYaw, 0.0f});
        const glm::mat4 want = lookup(st.wantOther ? *other : *viewer);
        viewer->transform().setEulerAngles({-10.0f, st.yaw, 0.0f});
        frame();
        EXPECT_EQ(rs->stats().renderer.cameras, st.redrawn ? 2 : 1);
        EXPECT_TRUE(nearMatrix(*water->getMatrix("_ProjMatrix"), want));
        EXPECT_TRUE(nearMatrix(m.lastProjMatrix(), want));
    }
}

// Turning fast while the reflection is drawn every second frame: each
// frame the red box's mirror image shows on the water where this frame's
// view puts it, whether its picture is this frame's, the frame before's or
// older, and plain water where it was a frame before (a picture looked up
// through the wrong view shows it shifted by the turn).
TEST_F(MirrorReflectionTest, TheReflectionStaysInPlaceOnTheWaterWhileTheViewerTurns) {
    auto& quality = world.provide(std::make_shared<QualitySettings>());
    quality.setLevel(1);
    viewer->transform().setPosition({0.0f, 1.0f, 4.0f});
    viewer->clearFlags = CameraClearFlags::SolidColor;
    viewer->backgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
    box("Red", {0.0f, 1.0f, -6.0f}, {1, 0, 0, 1});
    MirrorReflection& m = mirror();
    m.m_ClipPlaneOffset = 0.0f;
    auto spot = [&](glm::vec3 world) {
        const glm::vec3 s = viewer->worldToScreenPoint(world);
        return glm::ivec2(std::lround(s.x), std::lround(s.y));
    };
    const glm::vec3 image(0.0f, -1.0f, -6.0f); // the red box's mirror image
    const float yaws[] = {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 6.0f, 0.0f, -6.0f};
    glm::ivec2 before{-1};
    int redrawn = 0;
    for (size_t i = 0; i < std::size(yaws); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i << ", yaw " << yaws[i]);
        viewer->transform().setEulerAngles({-12.0f, yaws[i], 0.0f});
        const render::Image shot = frame();
        redrawn += rs->stats().renderer.cameras == 2 ? 1 : 0;
        const glm::ivec2 now = spot(image);
        const glm::ivec4 here(shot.pixel(now.x, now.y));
        EXPECT_GT(here.r - here.g, 40) << "at " << now.x << "," << now.y << ": " << here.r << "," << here.g;
        if (i > 0) {
            ASSERT_GT(std::abs(now.x - before.x), 10) << "the turn moves the image further than its half width";
            const glm::ivec4 there(shot.pixel(before.x, before.y));
            EXPECT_LT(there.r - there.g, 20) << "at " << before.x << "," << before.y << ": " << there.r << ","
                                             << there.g;
        }
        before = now;
    }
    EXPECT_EQ(redrawn, static_cast<int>(std::size(yaws) + 1) / 2); // the first, then every second frame
}

// The oblique near plane is the water plane with its normal's side kept,
// wherever the viewer is: from below, the reflection still draws only what is
// above the surface.
TEST_F(MirrorReflectionTest, TheObliqueNearPlaneKeepsTheSideTheNormalPointsTo) {
    struct Case {
        const char* what;
        float eyeHeight, pitch;
    };
    const Case cases[] = {{"viewer above", 2.0f, -10.0f}, {"viewer below", -2.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        viewer->transform().setPosition({0.0f, c.eyeHeight, 4.0f});
        viewer->transform().setEulerAngles({c.pitch, 0.0f, 0.0f});
        MirrorReflection& m = mirror();
        frame();
        Camera* rc = m.m_ReflectionCamera.get();
        ASSERT_NE(rc, nullptr);
        const glm::mat4 view = rc->worldToCameraMatrix();
        // The plane is expressed in the reflection camera's own space, because the oblique
        // projection is built from a view space plane. It passes through the origin with its
        // normal up, moved by the mirror's clip offset.
        const glm::vec4 k = render::cameraSpacePlane(view, {}, {0, 1, 0}, 1.0f, m.m_ClipPlaneOffset);
        // Built from the viewer's projection, so the reflection keeps the viewer's lens and
        // differs only in where it clips.
        EXPECT_TRUE(nearMatrix(rc->projectionMatrix(), render::obliqueProjection(viewer->projectionMatrix(), k)));
        // Near clipping keeps clip.z >= -clip.w: a point above the surface on
        // one side, one below it on the other.
        const glm::mat4 clip = rc->projectionMatrix() * view;
        const glm::vec4 above = clip * glm::vec4(0.0f, 1.0f, -10.0f, 1.0f);
        const glm::vec4 below = clip * glm::vec4(0.0f, -1.0f, -10.0f, 1.0f);
        // Opposite signs mean that the near plane passes between the two points, so exactly one of
        // them is clipped by it.
        EXPECT_NE(above.z + above.w > 0.0f, below.z + below.w > 0.0f);
        if (c.eyeHeight > 0.0f) {
            EXPECT_GT(above.z + above.w, 0.0f);
            EXPECT_LT(below.z + below.w, 0.0f);
        }
        world.destroy(m.gameObject());
        frame();
    }
}

TEST_F(MirrorReflectionTest, TwoMirrorsDrawIntoOneTextureUntilOneIsDisabled) {
    MirrorReflection& a = mirror("Water A");
    MirrorReflection& b = mirror("Water B", {0.0f, 0.0f, -50.0f});
    frame();
    frame();
    // Holding this pointer keeps the first texture alive after the mirror drops it, so a new one
    // cannot reuse its address and the comparison further down is a true test of identity.
    const std::shared_ptr<render::RenderTexture> shared = rs->reflectionTexture();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->width(), 512);
    EXPECT_EQ(shared->height(), 512);
    EXPECT_EQ(shared->depthBits(), 16);
    ASSERT_TRUE(a.m_ReflectionCamera && b.m_ReflectionCamera);
    // The cameras are separate although the target is shared.
    EXPECT_NE(a.m_ReflectionCamera.get(), b.m_ReflectionCamera.get());
    EXPECT_EQ(a.m_ReflectionCamera->targetTexture, shared);
    EXPECT_EQ(b.m_ReflectionCamera->targetTexture, shared);
    EXPECT_EQ(*water->getTexture("_ReflectionTex"), shared->colour());

    // Disabling one drops the texture and its camera; the other makes a new one.
    a.setEnabled(false);
    // Checked before another frame runs: the texture and camera go at once when the mirror is
    // disabled, not at the next draw.
    EXPECT_EQ(rs->reflectionTexture(), nullptr);
    EXPECT_FALSE(a.m_ReflectionCamera);
    frame();
    frame();
    ASSERT_NE(rs->reflectionTexture(), nullptr);
    EXPECT_NE(rs->reflectionTexture(), shared);
    EXPECT_EQ(b.m_ReflectionCamera->targetTexture, rs->reflectionTexture());
    // The camera's object must leave the world too, not just the mirror's reference to it.
    EXPECT_EQ(world.find("Mirror Refl Camera id" + std::to_string(a.id()) + " for Main Camera"), nullptr);
}

// The water material is shared by every scene's water: a scene that leaves
// (its mirrors disabled with it) must not leave the next scene's water showing
// its last reflection, blended or not.
TEST_F(MirrorReflectionTest, WhenTheLastMirrorGoesTheWaterShowsTheSkyColoursAgain) {
    MirrorReflection& a = mirror("Water A");
    MirrorReflection& b = mirror("Water B", {0.0f, 0.0f, -50.0f});
    a.alpha = b.alpha = 0.5f;
    frame();
    ASSERT_EQ(water->shader().maximumLod(), 250);
    ASSERT_NE(*water->getTexture("_ReflectionTex"), nullptr);

    world.destroy(a.gameObject()); // another mirror still draws on the material
    EXPECT_EQ(water->shader().maximumLod(), 250);
    frame();
    EXPECT_EQ(water->shader().maximumLod(), 250);
    EXPECT_NE(*water->getTexture("_ReflectionTex"), nullptr);

    world.destroy(b.gameObject());
    EXPECT_EQ(water->shader().maximumLod(), 100);
    EXPECT_FLOAT_EQ(*water->getFloat("_Alpha"), 1.0f);
    EXPECT_EQ(*water->getTexture("_ReflectionTex"), nullptr);
    frame();
    EXPECT_EQ(water->shader().maximumLod(), 100);
}

TEST_F(MirrorReflectionTest, TheQualityLevelSetsTheTextureSizeAndTheLowestDrawsNoMirrorPass) {
    auto& quality = world.provide(std::make_shared<QualitySettings>());
    struct Case {
        int level;
        int wantSize; // 0: no texture, the reflection camera rests
        int wantLod;
    };
    // One mirror goes through the levels in this order. Level 0 comes after 3 and before 5, so the
    // reflection must stop and then start again at full size.
    const Case cases[] = {{1, 256, 200}, {3, 512, 200}, {0, 0, 100}, {5, 512, 200}};
    MirrorReflection& m = mirror();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        quality.setLevel(c.level);
        frame();
        frame();
        EXPECT_EQ(water->shader().maximumLod(), c.wantLod);
        ASSERT_TRUE(m.m_ReflectionCamera);
        // At the lowest level the camera is kept but disabled, so the check above holds for every
        // case.
        EXPECT_EQ(m.m_ReflectionCamera->enabled(), c.wantSize > 0);
        if (c.wantSize > 0) {
            ASSERT_NE(rs->reflectionTexture(), nullptr);
            EXPECT_EQ(rs->reflectionTexture()->width(), c.wantSize);
            // The viewer and the reflection camera; at level 0 only the viewer is drawn.
            EXPECT_EQ(rs->stats().cameras, 2);
        } else {
            EXPECT_EQ(rs->stats().cameras, 1);
        }
    }
}

// The picture: a red box over the water shows mirrored below itself, where
// the viewer sees the box's mirror image; a green one on the water layer does
// not; with the reflection off neither does the red one.
TEST_F(MirrorReflectionTest, TheWaterShowsAKnownObjectMirroredWhereTheGeometryPutsIt) {
    viewer->transform().setPosition({0.0f, 1.0f, 4.0f});
    viewer->transform().setEulerAngles({-12.0f, 0.0f, 0.0f});
    viewer->clearFlags = CameraClearFlags::SolidColor;
    viewer->backgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
    box("Red", {-1.5f, 1.0f, -6.0f}, {1, 0, 0, 1});
    // The viewer still draws this box directly, but the reflection camera's mask leaves its layer
    // out.
    box("Green", {1.5f, 1.0f, -6.0f}, {0, 1, 0, 1}, MirrorReflection::kWaterLayer);
    MirrorReflection& m = mirror();
    // Puts the mirror plane at exactly y = 0, so a box at height 1 has its image at -1, as the
    // spots below assume.
    m.m_ClipPlaneOffset = 0.0f;

    // Gives the nearest whole pixel, counted from the top left, at which the viewer sees a world
    // point.
    auto spot = [&](glm::vec3 world) {
        const glm::vec3 s = viewer->worldToScreenPoint(world);
        return glm::ivec2(std::lround(s.x), std::lround(s.y));
    };
    // The sight line from the eye at (0, 1, 4) to this point meets the water halfway, at (-0.75,
    // 0, -1), and that is the patch of surface whose colour is read.
    const glm::ivec2 redSpot = spot({-1.5f, -1.0f, -6.0f});  // the red box's mirror image
    const glm::ivec2 greenSpot = spot({1.5f, -1.0f, -6.0f}); // the green box's
    const glm::ivec2 between = spot({0.0f, -1.0f, -6.0f});   // between them, plain water
    const glm::ivec2 redTop = spot({-1.5f, 1.0f, -6.0f});    // the red box itself
    ASSERT_GT(redSpot.y, redTop.y); // the image is lower on the screen than the box

    // Pictures are taken from the second frame after a change, when what the first one created or
    // dropped is already settled.
    frame();
    const render::Image on = frame();
    m.enableMirrorReflection = false;
    frame();
    const render::Image off = frame();

    // Held as signed integers, so the differences taken below can go negative instead of wrapping
    // round.
    const glm::ivec4 redOn(on.pixel(redSpot.x, redSpot.y)), redOff(off.pixel(redSpot.x, redSpot.y));
    const glm::ivec4 plainOn(on.pixel(between.x, between.y)), plainOff(off.pixel(between.x, between.y));
    const glm::ivec4 greenOn(on.pixel(greenSpot.x, greenSpot.y));
    SCOPED_TRACE(::testing::Message() << "red image on " << redOn.r << "," << redOn.g << "," << redOn.b << " off "
                                      << redOff.r << "," << redOff.g << "," << redOff.b << "; plain water "
                                      << plainOn.r << "," << plainOn.g << "," << plainOn.b);
    EXPECT_EQ(glm::ivec4(on.pixel(redTop.x, redTop.y)).r, 255); // the box itself, unlit red
    // Red is measured against green because the water has a colour of its own, so an absolute
    // value would say little.
    EXPECT_GT(redOn.r - redOn.g, 40);                           // its reflection reddens the water
    EXPECT_GT(redOn.r, plainOn.r + 30);                         // only under the box
    // Compared within the one picture: with no reflection, the spot under the box should look like
    // the plain water beside it, apart from small differences in shading.
    EXPECT_LT(std::abs(redOff.r - plainOff.r), 12);             // reflection off: water only
    EXPECT_LT(std::abs(greenOn.g - plainOn.g), 8);              // layer 4 never reflected
}

// The reflection draws only what can show through the water: an item whose
// mirror image falls outside the water's place on the screen is left out of
// the reflection's pass (the main view still draws it), unless the water
// bends its lookup that far.
TEST_F(MirrorReflectionTest, TheReflectionDrawsOnlyWhatCanShowThroughTheWater) {
    viewer->transform().setPosition({0.0f, 1.0f, 4.0f});
    viewer->transform().setEulerAngles({-12.0f, 0.0f, 0.0f});
    MirrorReflection& m = mirror("Pond", {0.0f, 0.0f, -6.0f}, {0.4f, 1.0f, 0.4f}); // 4 x 4 m, 8 to 12 m away
    const size_t waterTriangles = 32, boxTriangles = 12;
    const struct {
        const char* what;
        glm::vec3 position;
        float distortion;
        bool reflected;
    } cases[] = {
        {"standing in the pond", {0.0f, 0.5f, -6.0f}, 0.0f, true},
        {"on the far bank", {0.0f, 0.5f, -9.5f}, 0.0f, true},     // its image hangs into the far half
        {"beside the pond", {-6.0f, 0.5f, -6.0f}, 0.0f, false},   // seen, but its image misses the water
        {"above the pond", {0.0f, 3.0f, -6.0f}, 0.0f, false},     // its image lies below the water on the screen
        {"beside, bent in", {-6.0f, 0.5f, -6.0f}, 0.5f, true},    // a lookup bent this far may reach it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        water->setFloat("_Distortion", c.distortion);
        GameObject& b = box(c.what, c.position, {1, 0, 0, 1});
        m.enableMirrorReflection = false;
        frame();
        frame();
        ASSERT_EQ(rs->stats().renderer.triangles, waterTriangles + boxTriangles) << "the main view sees the box";
        m.enableMirrorReflection = true;
        frame();
        frame();
        ASSERT_EQ(rs->stats().cameras, 2);
        EXPECT_EQ(rs->stats().renderer.triangles, waterTriangles + boxTriangles + (c.reflected ? boxTriangles : 0));
        b.setActive(false);
    }
}

// A reflection in a texture at most half the screen's height draws every
// item that has a far mesh with it, however near; a larger one keeps the
// distance rule (the duck here is well within its far distance).
TEST_F(MirrorReflectionTest, ASmallReflectionDrawsFarMeshesAtAnyDistance) {
    const ModelLookup duck = rs->model("duck"), far = rs->model("duck_far");
    ASSERT_TRUE(duck.model && far.model);
    const size_t water = 32, near = duck.model->triangleCount(), cheap = far.model->triangleCount();
    ASSERT_LT(cheap, near);
    GameObject& d = world.createObject("Duck");
    d.transform().setPosition({0.0f, 0.2f, -2.0f});
    auto* r = d.addComponent<MeshRenderer>();
    r->model = "duck";
    r->farModel = "duck_far";
    r->farDistance = 100.0f;
    MirrorReflection& m = mirror();
    const struct {
        int textureSize; // the screen is 120 pixels high
        size_t reflected;
    } cases[] = {{120, near}, {64, near}, {60, cheap}, {32, cheap}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "texture " << c.textureSize);
        m.m_TextureSize = c.textureSize;
        frame();
        frame();
        ASSERT_EQ(rs->stats().cameras, 2);
        EXPECT_EQ(rs->stats().renderer.triangles, water + near + c.reflected);
    }
}


// A scene activated in a frame is drawn in that frame as its start()s set it
// up, before any lateUpdate() (the hunt, as the level screen's loading bar
// goes): its water must already reflect, not show the bare sky's colours for
// that frame.
TEST_F(MirrorReflectionTest, ASceneActivatedInAFrameReflectsInThatFrame) {
    Scene& level = world.createScene("Level");
    GameObject& v = world.createObject("Level Camera", &level);
    v.setTag("MainCamera");
    v.transform().setPosition({0.0f, 1.0f, 4.0f});
    v.transform().setEulerAngles({-12.0f, 0.0f, 0.0f});
    Camera* levelViewer = v.addComponent<Camera>();
    levelViewer->clearFlags = CameraClearFlags::SolidColor;
    levelViewer->backgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
    GameObject& red = world.createObject("Red", &level);
    red.transform().setPosition({-1.5f, 1.0f, -6.0f});
    auto* box = red.addComponent<MeshRenderer>();
    box->primitive = "box";
    box->material = "unlit";
    box->color = {1, 0, 0, 1};
    GameObject& w = world.createObject("Water", &level);
    w.setLayer(MirrorReflection::kWaterLayer);
    w.transform().setLocalScale({40, 1, 40});
    auto* plane = w.addComponent<MeshRenderer>();
    plane->primitive = "plane";
    plane->material = "water";
    plane->castShadows = false;
    w.addComponent<MirrorReflection>()->m_ClipPlaneOffset = 0.0f;

    bool activate = false;
    world.addSystem(FramePhase::SceneLoad, [&] {
        if (activate) world.activateScene(level);
        activate = false;
    });
    frame();
    activate = true;
    const render::Image first = frame();
    ASSERT_EQ(world.activeScene(), &level);
    const render::Image later = frame();

    const glm::vec3 s = levelViewer->worldToScreenPoint({-1.5f, -1.0f, -6.0f}); // the red box's mirror image
    const glm::ivec4 atFirst(first.pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))));
    const glm::ivec4 atLater(later.pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))));
    SCOPED_TRACE(::testing::Message() << "under the box: first frame " << atFirst.r << "," << atFirst.g << ","
                                      << atFirst.b << "; the frame after " << atLater.r << "," << atLater.g << ","
                                      << atLater.b);
    EXPECT_GT(atLater.r - atLater.g, 40) << "the reflection reddens the water once it runs";
    EXPECT_GT(atFirst.r - atFirst.g, 40) << "and already in the frame that shows the scene";
}

// A mirror loaded with its scene makes its texture in prepare(), behind the
// loading bar, at the size the quality level wants, and keeps it while the
// scene it replaces goes (its mirror drops the shared texture); the frame
// that first shows the water draws into that one instead of making its own.
TEST_F(MirrorReflectionTest, APreparedMirrorHasItsTextureMadeBeforeItsSceneIsShown) {
    auto& quality = world.provide(std::make_shared<QualitySettings>());
    const struct {
        int level;
        bool on;
        int size; // 0: no texture
    } cases[] = {{1, true, 256}, {3, true, 512}, {0, true, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quality " << c.level << (c.on ? ", on" : ", switched off"));
        rs->reflectionTexture().reset();
        quality.setLevel(c.level);
        Scene& level = world.createScene("Level");
        GameObject& w = world.createObject("Water", &level);
        w.setLayer(MirrorReflection::kWaterLayer);
        auto* plane = w.addComponent<MeshRenderer>();
        plane->primitive = "plane";
        plane->material = "water";
        MirrorReflection* m = w.addComponent<MirrorReflection>();
        m->enableMirrorReflection = c.on;
        m->prepare();
        // Held here, so a texture made anew cannot take its address.
        const std::shared_ptr<const render::RenderTexture> made = m->preparedTexture();
        ASSERT_EQ(made != nullptr, c.size > 0);
        if (!made) continue;
        EXPECT_EQ(made->width(), c.size);
        world.activateScene(level);
        frame();
        EXPECT_EQ(rs->reflectionTexture().get(), made.get()) << "the first frame made another";
        EXPECT_EQ(rs->stats().renderer.cameras, 2) << "and drew the reflection into it";
    }
}

} // namespace
} // namespace engine
