/*
 * Checks, by pixel and by count, what a render system draws from the camera, mesh, light and
 * settings components of its world. The fixture supplies a camera on a blue background; a test
 * adds red boxes or models, changes some fields, calls frame(), then reads the returned picture,
 * rs->lastFrame() or rs->stats(). Component changes are picked up when the next frame is drawn, so
 * a check has to come after a frame. The later tests build worlds of their own to follow a render
 * system from install, through making its shaders and targets, to shutdown, and those step their
 * world themselves.
 */
#include "engine/render/scene/render_system.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/render_list.h"
#include "engine/render/render_texture.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/register_render.h"
#include "engine/render/scene/render_settings_component.h"
#include "tests/engine/render/scene/scene_gl.h"

namespace engine {
namespace {

const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// The limits leave room for rounding yet keep the two tests exclusive: pure red (255, 0, 0) passes
// here and fails blueish. A black pixel passes neither, so an undrawn black screen is not mistaken
// for the background.
bool reddish(glm::u8vec4 p) { return p.r > 150 && p.g < 60 && p.b < 60; }
bool blueish(glm::u8vec4 p) { return p.b > 200 && p.r < 40 && p.g < 40; }

// A camera at the origin looking down -Z at a blue background; a red
// unlit box 5 units ahead unless a test moves or changes it.
class RenderSystemTest : public testing::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before the world is used.
        if (HasFatalFailure()) return;
        camera = world.createObject("Main Camera").addComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kBlue;
    }
    // The reference points at a component owned by the new object, so it must not be used once
    // that object has been destroyed.
    MeshRenderer& addBox(const char* name = "Box", glm::vec3 at = {0, 0, -5}) {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(at);
        auto* r = o.addComponent<MeshRenderer>();
        r->primitive = "box";
        r->material = "unlit";
        r->color = kRed;
        return *r;
    }
    glm::u8vec4 centre(const render::Image& image) const { return image.pixel(image.width / 2, image.height / 2); }
    // Counts what was collected for the frame, before a camera's mask culls: a box hidden by
    // cullingMask still counts here, one that is disabled or inactive does not.
    size_t items() const { return rs->lastFrame().items.size(); }

    // Not owned: the component belongs to the "Main Camera" object in the world.
    Camera* camera = nullptr;
};

TEST_F(RenderSystemTest, ARedBoxInFrontOfTheCameraShowsAtTheCentre) {
    addBox();
    const render::Image image = frame();
    EXPECT_TRUE(reddish(centre(image))) << int(centre(image).r) << "," << int(centre(image).g) << ","
                                        << int(centre(image).b);
    // Two pixels in from opposite corners, where the box does not reach, so a box that filled the
    // screen would fail here.
    EXPECT_TRUE(blueish(image.pixel(2, 2)));
    EXPECT_TRUE(blueish(image.pixel(image.width - 3, image.height - 3)));
    EXPECT_EQ(rs->stats().cameras, 1);
    EXPECT_EQ(rs->stats().drawItems, 1);
    EXPECT_EQ(rs->stats().frames, 1);
}

TEST_F(RenderSystemTest, AFrameTheScreenDoesNotDrawLeavesTheLastPictureAndCountsNoFrame) {
    MeshRenderer& box = addBox();
    // Until a Screen is provided the system draws regardless, as the other tests rely on; this one
    // gives it a service that can say no.
    Screen& screen = world.provide(std::make_shared<Screen>());
    const render::Image drawn = frame();
    ASSERT_TRUE(reddish(centre(drawn)));
    screen.setDrawing(false); // the window was minimised
    // Hiding the box while drawing is off makes a wrongly drawn frame visible: it would turn the
    // centre from red to blue.
    box.gameObject().setActive(false);
    const render::Image skipped = frame();
    EXPECT_TRUE(reddish(centre(skipped))) << "nothing drew over the last picture";
    EXPECT_EQ(rs->stats().frames, 1);
    screen.setDrawing(true);
    const render::Image again = frame();
    EXPECT_TRUE(blueish(centre(again))) << "shown again, the frame is drawn as the scene is now";
    EXPECT_EQ(rs->stats().frames, 2);
}

TEST_F(RenderSystemTest, TheCameraComponentDrivesTheView) {
    addBox();
    camera->transform().setLocalEulerAngles({0, 90, 0}); // now looking along -X: the box is off to the right
    EXPECT_TRUE(blueish(centre(frame())));
    camera->transform().setLocalEulerAngles({0, 0, 0});
    camera->transform().setLocalPosition({0, 0, -10}); // past the box, which is now behind
    EXPECT_TRUE(blueish(centre(frame())));
    camera->transform().setLocalPosition({0, 0, 0});
    camera->setEnabled(false); // no camera: nothing is drawn
    // With no camera nothing clears the screen either, so the old picture may remain; the counts
    // are checked instead of a pixel.
    frame();
    EXPECT_EQ(rs->stats().cameras, 0);
    EXPECT_EQ(rs->stats().renderer.drawCalls, 0);
}

TEST_F(RenderSystemTest, InactiveOrDisabledRenderersAreNotDrawn) {
    MeshRenderer& box = addBox();
    GameObject& parent = world.createObject("Holder");
    // The holder has no offset or rotation of its own, so the box stays 5 units ahead as its
    // child.
    box.transform().setParent(&parent.transform());
    frame();
    EXPECT_EQ(items(), 1u);

    box.setEnabled(false);
    EXPECT_TRUE(blueish(centre(frame())));
    EXPECT_EQ(items(), 0u);
    box.setEnabled(true);
    frame();
    EXPECT_EQ(items(), 1u);

    parent.setActive(false); // inactive through its parent
    EXPECT_TRUE(blueish(centre(frame())));
    EXPECT_EQ(items(), 0u);
    parent.setActive(true);
    EXPECT_TRUE(reddish(centre(frame())));

    // The box reference dangles from here on; what follows looks only at the item count.
    world.destroy(box.gameObject());
    frame();
    EXPECT_EQ(items(), 0u);
}

TEST_F(RenderSystemTest, TheCameraMaskCullsByTheObjectsLayer) {
    MeshRenderer& box = addBox();
    box.gameObject().setLayer(3);
    // Layer n is bit n of the mask. Layer 3 is 1 << 3 = 8, and the complement keeps all the bits
    // but that one, so just the box's layer is hidden.
    camera->cullingMask = ~(1 << 3);
    EXPECT_TRUE(blueish(centre(frame())));
    EXPECT_EQ(rs->stats().renderer.culledByMask, 1);
    // Culling by mask happens in the renderer, after collection, so the item is still in the
    // frame's list and carries its object's layer.
    EXPECT_EQ(rs->lastFrame().items[0].layer, 3);
    camera->cullingMask = 1 << 3;
    EXPECT_TRUE(reddish(centre(frame())));
    // Layer 4 is bit 16, and 16 & 8 is 0, so a mask holding layer 3 alone no longer shows the box.
    box.gameObject().setLayer(4);
    EXPECT_TRUE(blueish(centre(frame())));
}

TEST_F(RenderSystemTest, BadNamesLogOneLineNamingObjectAndFieldAndDrawNothing) {
    struct Case {
        const char* model;
        const char* primitive;
        const char* material;
        const char* want;
    };
    // Each `want` is the text after the "MeshRenderer on 'Broken Thing': " prefix. It may stop
    // short of the full line, as the 'sky' case does, because the log is searched for it as a
    // part.
    const Case cases[] = {
        {"no_such_model", "", "", "field model: 'no_such_model': no such model"},
        {"../scenes/MainMenu", "", "", "field model: '../scenes/MainMenu': not a model name"},
        {"", "pyramid", "", "field primitive: 'pyramid' is not one of box, sphere, capsule, cylinder, plane"},
        {"", "box", "chrome", "field material: 'chrome' is not one of ground, leaves, lit, reed, unlit, water"},
        {"duck", "", "sky", "field material: 'sky' is not one of"},
        {"duck", "box", "", "field primitive: 'box' given together with model 'duck'"},
        {"", "", "", "field model: neither a model nor a primitive is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // Made anew for each case, so the count of one line below covers this case's two frames
        // and nothing earlier.
        LogCapture log;
        MeshRenderer& r = addBox("Broken Thing");
        r.model = c.model;
        r.primitive = c.primitive;
        r.material = c.material;
        EXPECT_TRUE(blueish(centre(frame())));
        frame(); // a second frame logs nothing more
        // Fatal rather than an expectation, because the next check reads log.lines()[0], which
        // must exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("MeshRenderer on 'Broken Thing': " + std::string(c.want))) << log.lines()[0];
        EXPECT_EQ(items(), 0u);
        EXPECT_TRUE(r.parts().empty());
        // Fixing the field draws it at the next frame.
        r.model = "";
        // The model name has to be cleared as well: a primitive given together with a model is
        // itself refused, as the 'duck' and 'box' case shows.
        r.primitive = "box";
        r.material = "unlit";
        EXPECT_TRUE(reddish(centre(frame())));
        // Without this the repaired red box would still cover the centre when the next case
        // expects blue.
        world.destroy(r.gameObject());
    }
}

TEST_F(RenderSystemTest, ModelsLoadOnceAndAreShared) {
    GameObject& a = world.createObject("Duck A");
    a.addComponent<MeshRenderer>()->model = "duck";
    GameObject& b = world.createObject("Duck B");
    b.transform().setLocalPosition({1, 0, 0});
    b.addComponent<MeshRenderer>()->model = "duck";
    frame();
    const ModelLookup duck = rs->model("duck");
    ASSERT_NE(duck.model, nullptr);
    const size_t parts = duck.model->parts().size();
    // Items come renderer by renderer in the order they were made, part by part within each. With
    // 3 parts, items 0 to 2 are Duck A's and 3 to 5 Duck B's, so items[parts + i] is B's copy of
    // part i.
    ASSERT_EQ(items(), 2 * parts);
    for (size_t i = 0; i < parts; ++i) {
        EXPECT_EQ(rs->lastFrame().items[i].mesh, duck.model->parts()[i].mesh.get());
        EXPECT_EQ(rs->lastFrame().items[i].mesh, rs->lastFrame().items[parts + i].mesh);
        // glm matrices are stored by column, so model[3] is the translation: Duck B's position (1,
        // 0, 0) with w = 1.
        EXPECT_EQ(rs->lastFrame().items[parts + i].model[3], glm::vec4(1, 0, 0, 1));
    }
    // Asking again gives the same pointer, so the file was not turned into a second model.
    EXPECT_EQ(rs->model("duck").model, duck.model);
}

// A renderer with a far distance hands the renderer a far mesh per part:
// the far model's part in the same material (the model at half detail when
// none is named); without a distance, for a primitive or when the far model
// cannot load (logged once), its parts have none.
TEST_F(RenderSystemTest, FarRenderersGetTheFarModelsMeshOfTheSameMaterial) {
    // Looked up before any renderer exists. The case table below compares raw mesh pointers, which
    // holds because the render system shares one model per name.
    const ModelLookup tree = rs->model("tree_broadleaf"), rock = rs->model("rock");
    const ModelLookup farTree = rs->farModel("tree_broadleaf");
    ASSERT_TRUE(tree.model && rock.model && farTree.model);
    ASSERT_EQ(tree.model->parts().size(), 2u); // trunk (lit) and crowns (leaves)
    const render::Mesh* trunk = tree.model->parts()[0].mesh.get();
    const render::Mesh* rockMesh = rock.model->parts()[0].mesh.get();
    const struct {
        const char* what;
        const char* model; // empty: a box primitive
        float farDistance;
        const char* farModel;
        const render::Mesh *trunk, *crowns; // expected far meshes (for a box: its one part)
        size_t logLines;
    } cases[] = {
        {"the model at half detail", "tree_broadleaf", 12.0f, "", farTree.model->parts()[0].mesh.get(),
         farTree.model->parts()[1].mesh.get(), 0},
        {"never far", "tree_broadleaf", 0.0f, "", nullptr, nullptr, 0},
        {"a named far model", "tree_broadleaf", 12.0f, "rock", rockMesh, nullptr, 0}, // no leaves in a rock
        {"a far model that does not load", "tree_broadleaf", 12.0f, "tree_palm", nullptr, nullptr, 1},
        {"a primitive", "", 12.0f, "", nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MeshRenderer& r = addBox(c.what);
        // An empty name leaves the box from addBox as it is. Otherwise the primitive must go,
        // since it may not be combined with a model, and the material is emptied so that the trunk
        // and crowns keep their own, by which far parts are matched.
        if (*c.model) {
            r.primitive = "";
            r.material = "";
            r.color = glm::vec4(1.0f);
            r.model = c.model;
        }
        r.farDistance = c.farDistance;
        r.farModel = c.farModel;
        // Drawn twice so that a far model that cannot load would show up as two log lines if the
        // failure were reported every frame.
        frame();
        frame();
        ASSERT_EQ(items(), *c.model ? 2u : 1u);
        for (const render::DrawItem& item : rs->lastFrame().items) {
            // The condition groups as (item.mesh == trunk || !*c.model) ? c.trunk : c.crowns. A
            // box's one mesh is not the trunk, so the second test is what sends it to the trunk
            // column.
            EXPECT_EQ(item.farMesh, item.mesh == trunk || !*c.model ? c.trunk : c.crowns);
            // The distance is passed on even when there is no far mesh: the 'tree_palm' case still
            // carries 12 beside a null farMesh.
            EXPECT_EQ(item.farDistance, c.farDistance);
        }
        ASSERT_EQ(log.lines().size(), c.logLines);
        if (c.logLines > 0) {
            EXPECT_TRUE(log.contains("MeshRenderer on 'a far model that does not load': field farModel: 'tree_palm'"))
                << log.lines()[0];
        }
        // Dropping the distance drops the far meshes at the next frame.
        r.farDistance = 0.0f;
        frame();
        for (const render::DrawItem& item : rs->lastFrame().items) EXPECT_EQ(item.farMesh, nullptr);
        // The renderer goes before the next case, and the frame after it is drawn while this
        // case's log capture is still in place.
        world.destroy(r.gameObject());
        frame();
    }
}

// Every model the game ships loads with the materials the render system
// provides (a part naming a material nobody makes would draw nothing).
TEST_F(RenderSystemTest, EveryContentModelLoadsWithTheSharedMaterials) {
    // Counted because an empty folder would run the loop zero times and pass without checking
    // anything; the lower bound at the end rules that out.
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(REEDWATER_CONTENT_DIR) + "/models")) {
        if (entry.path().extension() != ".json") continue;
        // The model's name is the file name without folder and extension: "models/duck.json" is
        // asked for as "duck".
        const std::string name = entry.path().stem().string();
        const ModelLookup found = rs->model(name);
        // The lookup's error is a pointer that may be null, so it is tested before being read for
        // the message.
        EXPECT_NE(found.model, nullptr) << name << ": " << (found.error ? *found.error : "");
        ++models;
    }
    EXPECT_GE(models, 10);
}

TEST_F(RenderSystemTest, ColourTintsTheMaterialWithoutChangingTheSharedOne) {
    MeshRenderer& box = addBox();
    box.material = "lit";
    box.color = glm::vec4(0.5f, 1.0f, 0.25f, 1.0f);
    MeshRenderer& plain = addBox("Plain", {3, 0, -5});
    plain.material = "lit";
    // White multiplies to no change, so this renderer is expected to get the shared material
    // itself and not a tinted copy.
    plain.color = glm::vec4(1.0f);
    frame();
    ASSERT_EQ(items(), 2u);
    render::Material* lit = rs->material("lit");
    const render::Material* tinted = rs->lastFrame().items[0].material;
    // The tint must live in a separate material: writing _Color into the shared one would recolour
    // the plain box too.
    EXPECT_NE(tinted, lit);
    EXPECT_EQ(tinted->getColor("_Color"), box.color);
    EXPECT_EQ(rs->lastFrame().items[1].material, lit);
    EXPECT_EQ(lit->getColor("_Color"), glm::vec4(1.0f));
    // The same base material and colour give back the same pointer, so equal tints do not add a
    // material per renderer or per frame.
    EXPECT_EQ(rs->tinted(*lit, box.color), tinted); // made once, shared by equal tints
}

TEST_F(RenderSystemTest, TheFirstEnabledSettingsWinAndReachTheFrame) {
    addBox();
    GameObject& first = world.createObject("Settings A");
    // Made first and enabled, so it wins outright. Nothing is blended with the second: its
    // ambientSky of 0.7 must not appear while this one is active.
    auto* a = first.addComponent<RenderSettings>();
    a->fogMode = 2;
    a->fogDensity = 0.03f;
    a->fogColor = {0.9f, 0.5f, 0.3f, 1};
    a->ambientSky = {0.1f, 0.2f, 0.3f, 1};
    a->skyHorizon = {1.0f, 0.5f, 0.25f, 1};
    a->waterColor = {0.0f, 0.25f, 0.5f, 1};
    auto* b = world.createObject("Settings B").addComponent<RenderSettings>();
    b->fogMode = 1;
    b->fogStart = 5;
    b->fogEnd = 50;
    b->ambientSky = {0.7f, 0.7f, 0.7f, 1};

    frame();
    const render::RenderSettings* s = rs->lastFrame().settings;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rs->activeSettings(), a);
    EXPECT_EQ(s->fog.mode, render::FogMode::Exponential);
    EXPECT_FLOAT_EQ(s->fog.density, 0.03f);
    EXPECT_EQ(s->fog.color, a->fogColor);
    EXPECT_EQ(s->ambientSky, a->ambientSky);
    EXPECT_EQ(s->skyMaterial.get(), rs->skyMaterial());
    // The sky and water colours are written into the shared materials, not into the frame's
    // settings, so they are read back from there.
    EXPECT_EQ(rs->skyMaterial()->getColor("_HorizonColor"), a->skyHorizon);
    EXPECT_EQ(rs->material("water")->getColor("_Color"), a->waterColor);

    first.setActive(false); // the next one takes over
    frame();
    EXPECT_EQ(rs->activeSettings(), b);
    // The settings are fetched from lastFrame() again, since `s` was taken from the frame before
    // the switch. Mode 1 now arrives as Linear with start 5 and end 50.
    EXPECT_EQ(rs->lastFrame().settings->fog.mode, render::FogMode::Linear);
    EXPECT_FLOAT_EQ(rs->lastFrame().settings->fog.start, 5);
    EXPECT_FLOAT_EQ(rs->lastFrame().settings->fog.end, 50);
    EXPECT_EQ(rs->lastFrame().settings->ambientSky, b->ambientSky);

    b->setEnabled(false); // none: renderer defaults, no sky material
    frame();
    EXPECT_EQ(rs->activeSettings(), nullptr);
    EXPECT_EQ(rs->lastFrame().settings->fog.mode, render::FogMode::Off);
    EXPECT_EQ(rs->lastFrame().settings->skyMaterial, nullptr);
}

TEST_F(RenderSystemTest, FogReallyColoursTheFrame) {
    addBox();
    auto* s = world.createObject("Fog").addComponent<RenderSettings>();
    // The fog is complete at distance 1 and the box is about 5 away, so the red should be wholly
    // replaced. The background is blue, which leaves the fog as the one source of green.
    s->fogMode = 1; // linear, fully fogged well before the box
    s->fogStart = 0;
    s->fogEnd = 1;
    s->fogColor = {0.0f, 1.0f, 0.0f, 1.0f};
    const glm::u8vec4 p = centre(frame());
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.r, 60);
}

TEST_F(RenderSystemTest, TheLightShinesAlongItsObjectsForward) {
    frame();
    EXPECT_FALSE(rs->lastFrame().settings->light.enabled); // no Light: no sun
    GameObject& sun = world.createObject("Sun");
    // An object's forward is -Z. Turned by -90 degrees about X, (0, 0, -1) becomes (0, -1, 0),
    // which is the light direction expected below.
    sun.transform().setLocalEulerAngles({-90, 0, 0}); // straight down
    auto* light = sun.addComponent<Light>();
    light->color = {1.0f, 0.5f, 0.25f, 1.0f};
    light->intensity = 2;
    light->shadowStrength = 0.4f;
    frame();
    const render::DirectionalLight& l = rs->lastFrame().settings->light;
    EXPECT_TRUE(l.enabled);
    // Compared with a tolerance because the direction comes out of a rotation in floats; the
    // colour and strengths are copied through and can be compared directly.
    EXPECT_NEAR(l.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(l.color, glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(l.intensity, 2);
    EXPECT_FLOAT_EQ(l.shadowStrength, 0.4f);
    EXPECT_EQ(rs->activeLight(), light);
}

TEST_F(RenderSystemTest, TheQualityLevelReachesTheRendererEachFrame) {
    addBox();
    frame();
    EXPECT_EQ(rs->renderer().quality(), 3); // no QualitySettings service: the renderer's own
    auto& quality = world.provide(std::make_shared<QualitySettings>());
    // Each level differs from the one before it (3, 1, 0, 5, 3), so a value left over from the
    // previous frame fails at every step.
    for (int level : {1, 0, 5, 3}) {
        quality.setLevel(level);
        frame();
        EXPECT_EQ(rs->renderer().quality(), level);
        EXPECT_EQ(rs->stats().quality, level);
    }
}

TEST_F(RenderSystemTest, CamerasDrawIntoTheirTargetTexturesInDepthOrder) {
    addBox();
    auto texture = render::RenderTexture::create(32, 32, "test target", 16);
    ASSERT_TRUE(texture);
    GameObject& o = world.createObject("Texture Camera");
    auto* offscreen = o.addComponent<Camera>();
    offscreen->targetTexture = texture;
    offscreen->clearFlags = CameraClearFlags::SolidColor;
    offscreen->backgroundColor = {0, 1, 0, 1};
    // Below the main camera's depth, so this camera is drawn first. It has its own target, so the
    // main camera's clear of the screen does not make it redundant and both are counted.
    offscreen->depth = -1;
    o.transform().setLocalEulerAngles({0, 180, 0}); // away from the box
    frame();
    EXPECT_EQ(rs->stats().cameras, 2);
    const render::Image picture = render::readRenderTexture(*texture);
    const glm::u8vec4 p = picture.pixel(16, 16);
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.r, 40);
    EXPECT_TRUE(reddish(centre(render::readScreen(screen())))); // the screen camera still sees the box
    // Facing the box again, the texture's middle pixel (16, 16 of 32 by 32) turns from the green
    // background to red, so the target is redrawn each frame.
    o.transform().setLocalEulerAngles({0, 0, 0});
    frame();
    EXPECT_TRUE(reddish(render::readRenderTexture(*texture).pixel(16, 16)));
}

TEST_F(RenderSystemTest, AScreenCameraPaintedOverByADeeperOneIsNotDrawn) {
    // The main camera sees the red box on blue; a second screen camera looks
    // away from it, at depth 1, with the clear given in each case.
    struct Case {
        const char* what;
        CameraClearFlags overClear;
        float overDepth;
        int cameras;      // drawn in the frame
        bool boxOnScreen; // the main camera's view shows
    };
    // A screen camera is skipped when one of greater depth clears the colour after it. SolidColor
    // and Skybox do, Depth keeps the picture beneath. At -1 the roles swap: the main camera, at
    // depth 0, paints over the fly-over, so one is drawn. At equal depth neither is skipped, so
    // the count is 2 and the later fly-over covers the box.
    const Case cases[] = {
        {"painted over with a colour", CameraClearFlags::SolidColor, 1, 1, false},
        {"painted over with the sky", CameraClearFlags::Skybox, 1, 1, false},
        {"drawn on top, depth only cleared", CameraClearFlags::Depth, 1, 2, true},
        {"drawn first, the main camera over it", CameraClearFlags::SolidColor, -1, 1, true},
        {"equal depth: drawn in order", CameraClearFlags::SolidColor, 0, 2, false},
    };
    addBox();
    GameObject& o = world.createObject("Fly-over");
    // Turned away from the box, so its view is bare background and red at the centre can come from
    // the main camera alone.
    o.transform().setLocalEulerAngles({0, 180, 0});
    auto* over = o.addComponent<Camera>();
    over->backgroundColor = {0, 1, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        over->clearFlags = c.overClear;
        over->depth = c.overDepth;
        const render::Image image = frame();
        EXPECT_EQ(rs->stats().cameras, c.cameras);
        EXPECT_EQ(reddish(centre(image)), c.boxOnScreen);
    }
    over->setEnabled(false);
    EXPECT_TRUE(reddish(centre(frame()))) << "the main camera draws again once the other is gone";
    EXPECT_EQ(rs->stats().cameras, 1);
}

TEST_F(RenderSystemTest, ShutdownReleasesEverythingAndLaterFramesDrawNothing) {
    addBox();
    auto* duck = world.createObject("Duck").addComponent<MeshRenderer>();
    duck->model = "duck";
    auto texture = render::RenderTexture::create(16, 16, "released", 16);
    std::weak_ptr<render::RenderTexture> watch = texture;
    // Moved, not copied: a strong reference left in the local variable would keep the texture
    // alive and watch could not expire after shutdown.
    camera->targetTexture = std::move(texture);
    frame();
    // Establishes that there were parts to release, which gives the empty check after shutdown its
    // meaning.
    EXPECT_FALSE(duck->parts().empty());
    rs->shutdown();
    EXPECT_FALSE(rs->ready());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(camera->targetTexture, nullptr);
    EXPECT_EQ(rs->material("lit"), nullptr);
    EXPECT_EQ(rs->skyMaterial(), nullptr);
    EXPECT_TRUE(duck->parts().empty());
    EXPECT_FALSE(rs->renderer().initialised());
    // Started after the shutdown, so it records just what the later step and model lookup say,
    // which must be nothing.
    LogCapture log;
    world.step(1.0f / 60.0f);
    EXPECT_EQ(rs->stats().frames, 1);
    EXPECT_EQ(rs->model("duck").model, nullptr);
    EXPECT_TRUE(log.lines().empty());
    rs->shutdown(); // twice is harmless
}

// A render system in a world of its own, with nothing to draw yet (a splash).
struct BareWorld {
    World world;
    RenderSystem* rs = nullptr;
    // The component types are registered before install. The size is captured by value because the
    // options' callback is called long after this constructor's parameter is gone.
    explicit BareWorld(glm::ivec2 size) {
        registerRenderComponents(world.types());
        RenderSystemOptions options;
        options.contentDir = REEDWATER_CONTENT_DIR;
        options.drawableSize = [size] { return size; };
        rs = &RenderSystem::install(world, options);
    }
    // A destructor's body runs before the members are destroyed, so the render system is shut down
    // while its world still exists.
    ~BareWorld() { rs->shutdown(); }
};

// The splash's first frame draws only the UI: install compiles nothing, and the
// shaders' programs follow one a frame once that frame is out, unless a scene
// needs them.
TEST_F(RenderSystemTest, ShadersWaitForTheFirstFrameThenComeOneAFrame) {
    BareWorld bare(screen());
    RenderSystem& second = *bare.rs;
    EXPECT_FALSE(second.prepared());
    EXPECT_FALSE(second.renderer().shadersReady());
    EXPECT_FALSE(second.renderer().targetsReadyFor(screen()));
    bare.world.step(1.0f / 60.0f);
    EXPECT_FALSE(second.renderer().shadersReady()) << "the first frame must not compile 3D shaders";
    // Starts at 1 for the step already taken above, so the total compared below includes the
    // splash's own frame.
    int frames = 1;
    // The bound stops a system that never gets ready from hanging the test. Fifty frames leave
    // room for 44 shader steps: 1 + 44 + 4 + 1 = 50.
    while (!second.prepared() && frames < 50) {
        bare.world.step(1.0f / 60.0f);
        ++frames;
    }
    ASSERT_TRUE(second.prepared());
    // One frame per step of the shaders (each variant, the water's ripples),
    // one for each of the shadow map's four layers (the anti-aliased target
    // with the first; all made before any scene draws), then one for the
    // shared materials.
    EXPECT_EQ(frames, 1 + static_cast<int>(render::ShaderLibrary::builtinBuildSteps()) + 4 + 1);
    EXPECT_TRUE(second.renderer().targetsReadyFor(screen()));
    EXPECT_NE(second.material("water"), nullptr);
}

TEST_F(RenderSystemTest, AskingForAMaterialOrEnlistingACameraPreparesAtOnce) {
    {
        BareWorld bare(screen());
        // No frame has been stepped yet: the request itself makes the shaders and materials, where
        // waiting would have returned null.
        EXPECT_NE(bare.rs->material("lit"), nullptr);
        EXPECT_TRUE(bare.rs->prepared());
        // Prepared early, the shadow map and anti-aliased target still come
        // in frames of their own after the first (a layer of the map each),
        // while no scene draws.
        bare.world.step(1.0f / 60.0f);
        // Checked after frames 1 to 4, with one more layer made by the step that follows each
        // check, so the targets are complete after frame 5 and not before.
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_FALSE(bare.rs->renderer().targetsReadyFor(screen())) << "after layer " << layer;
            bare.world.step(1.0f / 60.0f);
        }
        EXPECT_TRUE(bare.rs->renderer().targetsReadyFor(screen()));
    }
    BareWorld bare(screen());
    // A camera is what marks a scene that needs drawing. In the splash test the first frame had
    // none and left the shaders unmade; here the same first frame must make them all.
    auto* cam = bare.world.createObject("Camera").addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kBlue;
    // Steps this world and reads the screen by hand, because the fixture's frame() belongs to the
    // fixture's own world.
    const render::Image image = [&] {
        bare.world.step(1.0f / 60.0f); // the very first frame, but it has a camera
        return render::readScreen(screen());
    }();
    EXPECT_TRUE(bare.rs->prepared());
    EXPECT_EQ(bare.rs->stats().cameras, 1);
    EXPECT_TRUE(blueish(centre(image)));
}

TEST_F(RenderSystemTest, InstallReturnsTheFirstAndEnlistsWhatIsAlreadyThere) {
    World other;
    registerRenderComponents(other.types());
    GameObject& cam = other.createObject("Early Camera");
    // Camera and box exist before the render system does, so install has to find them in the
    // world; they could not have enlisted themselves when added.
    auto* early = cam.addComponent<Camera>();
    early->clearFlags = CameraClearFlags::SolidColor;
    early->backgroundColor = kBlue;
    auto* box = other.createObject("Early Box").addComponent<MeshRenderer>();
    box->primitive = "box";
    box->material = "unlit";
    box->color = kRed;
    box->transform().setLocalPosition({0, 0, -5});
    RenderSystemOptions options;
    options.contentDir = REEDWATER_CONTENT_DIR;
    const glm::ivec2 size = screen();
    options.drawableSize = [size] { return size; };
    RenderSystem& late = RenderSystem::install(other, options);
    // A second install must return the same object, not replace it, or references held by earlier
    // callers would no longer be the system in use.
    EXPECT_EQ(&RenderSystem::install(other, options), &late);
    other.step(1.0f / 60.0f);
    EXPECT_EQ(late.stats().cameras, 1);
    EXPECT_EQ(late.stats().drawItems, 1);
    EXPECT_TRUE(reddish(centre(render::readScreen(screen()))));
    // This world is not wrapped in BareWorld, so the shutdown has to be called here, before
    // `other` goes out of scope.
    late.shutdown();
}

} // namespace
} // namespace engine
