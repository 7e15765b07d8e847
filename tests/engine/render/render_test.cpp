#include "engine/render/renderer.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/capture.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "engine/render/screen_target.h"
#include "engine/render/shadow_map.h"
#include "tests/engine/render/gl_fixture.h"

namespace engine::render {
namespace {

// A small scene: a camera at the origin looking down -Z over a black
// background, plus whatever items a test adds.
class RenderTest : public testing::GlTest {
protected:
    void SetUp() override {
        testing::GlTest::SetUp();
        if (HasFatalFailure()) return;
        box = Mesh::create(makeBox({1, 1, 1}), "box");
        ASSERT_TRUE(box);
        camera.clearFlags = ClearFlags::SolidColor;
        camera.backgroundColor = {0, 0, 0, 1};
        settings.light.enabled = false;
        settings.ambientSky = settings.ambientGround = {1, 1, 1, 1};
    }

    std::shared_ptr<Material> unlit(const glm::vec4& colour, const RenderState& state = {}) {
        auto m = Material::create(renderer().shaders().find("unlit"), "unlit", state);
        m->setColor("_Color", colour);
        materials.push_back(m);
        return m;
    }

    void add(const Mesh& mesh, const Material& material, const glm::mat4& model, int layer = 0) {
        items.push_back({&mesh, &material, model, layer, true});
    }

    Image render(float time = 0.0f) {
        std::vector<Camera> cams = extraCameras;
        cams.push_back(camera);
        RenderFrame frame;
        frame.cameras = cams;
        frame.items = items;
        frame.settings = &settings;
        frame.time = time;
        renderer().render(frame, screen());
        return readScreen(screen());
    }

    // Where a world point lands on screen (top-left origin), for `camera`.
    glm::ivec2 pixelOf(const glm::vec3& p) const {
        const glm::ivec2 s = screen();
        const glm::vec4 c = camera.projectionMatrix(float(s.x) / float(s.y)) * camera.viewMatrix() * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        return {int((ndc.x * 0.5f + 0.5f) * float(s.x)), int((0.5f - ndc.y * 0.5f) * float(s.y))};
    }

    static glm::mat4 at(const glm::vec3& p, float scale = 1.0f) {
        return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(scale));
    }

    std::shared_ptr<Mesh> box;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<DrawItem> items;
    std::vector<Camera> extraCameras;
    Camera camera;
    RenderSettings settings;
};

void expectNear(glm::u8vec4 actual, glm::u8vec4 expected, int tolerance, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i << " is " << int(actual[i])
                                                       << ", expected " << int(expected[i]);
}

TEST_F(RenderTest, TheClearColourFillsTheScreen) {
    camera.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    const Image image = render();
    ASSERT_EQ(image.width, testing::kScreenWidth);
    ASSERT_EQ(image.height, testing::kScreenHeight);
    for (int y = 0; y < image.height; y += 7)
        for (int x = 0; x < image.width; x += 7) ASSERT_EQ(image.pixel(x, y), glm::u8vec4(51, 102, 153, 255));
}

TEST_F(RenderTest, ABoxLandsWhereTheCameraProjectsIt) {
    const glm::vec3 where(1.5f, 0.8f, -6.0f);
    add(*box, *unlit({1, 0, 0, 1}), at(where, 0.6f));
    const Image image = render();
    const glm::ivec2 p = pixelOf(where);
    ASSERT_GT(p.x, testing::kScreenWidth / 2); // right of centre, above it
    ASSERT_LT(p.y, testing::kScreenHeight / 2);
    expectNear(image.pixel(p.x, p.y), {255, 0, 0, 255}, 0, "box centre");
    const glm::ivec2 mirrored = pixelOf({-where.x, -where.y, where.z});
    expectNear(image.pixel(mirrored.x, mirrored.y), {0, 0, 0, 255}, 0, "opposite corner");
    expectNear(image.pixel(testing::kScreenWidth / 2, testing::kScreenHeight / 2), {0, 0, 0, 255}, 0, "centre");
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_EQ(renderer().stats().triangles, 12u);
}

TEST_F(RenderTest, TheCullingMaskHidesItemsOfOtherLayers) {
    add(*box, *unlit({0, 1, 0, 1}), at({0, 0, -5}), 3);
    const glm::ivec2 c(testing::kScreenWidth / 2, testing::kScreenHeight / 2);
    struct Case {
        std::uint32_t mask;
        bool visible;
    };
    for (const Case& k : {Case{kAllLayers, true}, Case{layerBit(3), true}, Case{kAllLayers & ~layerBit(3), false},
                          Case{layerBit(0) | layerBit(4), false}, Case{0u, false}}) {
        camera.cullingMask = k.mask;
        const Image image = render();
        expectNear(image.pixel(c.x, c.y), k.visible ? glm::u8vec4(0, 255, 0, 255) : glm::u8vec4(0, 0, 0, 255), 0,
                   "centre");
        EXPECT_EQ(renderer().stats().culledByMask, k.visible ? 0 : 1) << std::hex << k.mask;
    }
}

// The water takes its fog's constants and its distance its own way (from its
// vertices), so it is checked beside the unlit wall in both of its looks:
// still, without glint and red deep down as in the sky it reflects, it is red
// whatever its Fresnel term makes of the two.
TEST_F(RenderTest, FogMovesADistantPixelTowardsTheFogColour) {
    // A wall whose front face is 20 units ahead fills the centre of the screen.
    const glm::mat4 wall = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -20.5f}), {8, 8, 1});
    auto water = Material::create(renderer().shaders().find("water"), "red water");
    ASSERT_TRUE(water);
    water->setColor("_Color", {1, 0, 0, 1});
    water->setColor("_HorizonColor", {1, 0, 0, 1});
    water->setColor("_ZenithColor", {1, 0, 0, 1});
    water->setFloat("_WaveStrength", 0.0f);
    water->setFloat("_Specular", 0.0f);
    struct Look {
        const char* name;
        const Material* material;
        int quality;
    };
    const Look looks[] = {{"unlit", unlit({1, 0, 0, 1}).get(), 1}, {"plain water", water.get(), 1},
                          {"full water", water.get(), 3}};
    settings.fog.color = {0, 0, 1, 1};
    struct Case {
        const char* name;
        FogMode mode;
        float density, start, end;
        float expectedClear; // share of the wall's own colour left at 20 units
    };
    const Case cases[] = {
        {"off", FogMode::Off, 0.05f, 0.0f, 30.0f, 1.0f},
        {"linear", FogMode::Linear, 0.0f, 10.0f, 30.0f, 0.5f},
        {"linear beyond the end", FogMode::Linear, 0.0f, 5.0f, 15.0f, 0.0f},
        {"exponential", FogMode::Exponential, 0.04f, 0.0f, 0.0f, std::exp(-0.8f)},
        {"exponential squared", FogMode::ExponentialSquared, 0.04f, 0.0f, 0.0f, std::exp(-0.64f)},
        {"exponential after a clear start", FogMode::Exponential, 0.1f, 10.0f, 0.0f, std::exp(-1.0f)},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        items.clear();
        add(*box, *look.material, wall);
        renderer().setQuality(look.quality);
        for (const Case& c : cases) {
            settings.fog.mode = c.mode;
            settings.fog.density = c.density;
            settings.fog.start = c.start;
            settings.fog.end = c.end;
            const Image image = render();
            const glm::u8vec4 expected = toBytes({c.expectedClear, 0.0f, 1.0f - c.expectedClear, 1.0f});
            expectNear(image.pixel(testing::kScreenWidth / 2, testing::kScreenHeight / 2), expected, 2, c.name);
        }
    }
}

// A material's texture shows where it sets one, also when it is set or
// cleared after the material has been drawn.
TEST_F(RenderTest, ATextureShowsOnlyWhereAMaterialSetsIt) {
    auto green = Texture::create(Image::filled(2, 2, {0, 255, 0, 255}), "green");
    ASSERT_TRUE(green);
    for (const char* shader : {"lit", "unlit"}) {
        SCOPED_TRACE(shader);
        auto m = Material::create(renderer().shaders().find(shader), "probe");
        ASSERT_TRUE(m);
        m->setColor("_Color", {1, 1, 0, 1});
        items.clear();
        add(*box, *m, at({0, 0, -4}));
        struct Step {
            const char* what;
            std::shared_ptr<Texture> texture;
            glm::u8vec4 expected;
        };
        const Step steps[] = {{"no texture", nullptr, {255, 255, 0, 255}},
                              {"a green texture", green, {0, 255, 0, 255}},
                              {"the texture cleared", nullptr, {255, 255, 0, 255}}};
        for (const Step& st : steps) {
            ASSERT_TRUE(m->setTexture("_MainTex", st.texture));
            expectNear(render().pixel(testing::kScreenWidth / 2, testing::kScreenHeight / 2), st.expected, 2, st.what);
        }
    }
}

// A texture repeats across a face as often as its material's _TexScale says:
// a red | green texture over a sheet, looked at a quarter of the way along
// each half, shows its two halves once at 1 and twice at 2.
TEST_F(RenderTest, ATextureRepeatsAsOftenAsItsMaterialSays) {
    Image halves = Image::filled(2, 1, {255, 0, 0, 255});
    halves.setPixel(1, 0, {0, 255, 0, 255});
    auto texture = Texture::create(halves, "red | green", TextureFilter::Nearest);
    auto sheet = Mesh::create(makePlane({2, 2}), "sheet");
    ASSERT_TRUE(texture && sheet);
    const glm::mat4 standing = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, -3}), glm::radians(90.0f), {1, 0, 0});
    for (const char* shader : {"lit", "unlit"})
        for (float scale : {1.0f, 2.0f}) {
            SCOPED_TRACE(std::string(shader) + ", repeat " + std::to_string(scale));
            auto m = Material::create(renderer().shaders().find(shader), "repeat");
            ASSERT_TRUE(m);
            ASSERT_TRUE(m->setTexture("_MainTex", texture));
            ASSERT_TRUE(m->setFloat("_TexScale", scale));
            items.clear();
            add(*sheet, *m, standing);
            const Image image = render();
            glm::u8vec4 at[4];
            for (int i = 0; i < 4; ++i) {
                const glm::ivec2 px = pixelOf({-1.0f + 0.25f + 0.5f * float(i), 0, -3});
                at[i] = image.pixel(px.x, px.y);
            }
            const bool red0 = at[0].r > 200;
            EXPECT_NE(red0, at[0].g > 200) << "a texel, not a blend or the background";
            for (int i = 1; i < 4; ++i) {
                // Once: the first two quarters one colour, the last two the other;
                // twice: the colours alternate.
                const bool sameAsFirst = scale == 1.0f ? i < 2 : i % 2 == 0;
                EXPECT_EQ(at[i].r > 200, sameAsFirst ? red0 : !red0) << "quarter " << i;
                EXPECT_EQ(at[i].g > 200, sameAsFirst ? !red0 : red0) << "quarter " << i;
            }
        }
}

// Reeds and leaves bend in the wind by the square of their height above the
// model's base: a standing blade with _Sway moves its tip from one moment to
// the next and keeps its foot where it stands; with no sway it is still.
TEST_F(RenderTest, SwayBendsTheTipOverTimeAndLeavesTheFootAndStillMaterialsAlone) {
    // A blade 3 units tall from its model's origin up, in 12 rows of quads so
    // the bend has vertices to act on all the way up.
    MeshData blade;
    blade.append(makePlane({0.3f, 3.0f}, {1, 12}),
                 glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), glm::radians(90.0f), {1, 0, 0}));
    auto mesh = Mesh::create(blade, "blade");
    ASSERT_TRUE(mesh);
    // The middle of the blade's lit pixels in its lowest and its highest row.
    auto footAndTip = [](const Image& image) {
        std::vector<float> middles;
        for (int y = testing::kScreenHeight - 1; y >= 0; --y) {
            int count = 0, sum = 0;
            for (int x = 0; x < testing::kScreenWidth; ++x)
                if (image.pixel(x, y).r > 128) ++count, sum += x;
            if (count) middles.push_back(float(sum) / float(count));
        }
        return middles.empty() ? glm::vec2(-1.0f) : glm::vec2(middles.front(), middles.back());
    };
    for (float sway : {0.0f, 0.05f}) {
        SCOPED_TRACE("sway " + std::to_string(sway));
        auto m = Material::create(renderer().shaders().find("lit"), "reed");
        ASSERT_TRUE(m);
        ASSERT_TRUE(m->setFloat("_Sway", sway));
        items.clear();
        add(*mesh, *m, glm::translate(glm::mat4(1.0f), {0, -2, -5}));
        const glm::vec2 before = footAndTip(render(0.0f)), after = footAndTip(render(1.2f));
        ASSERT_GE(before.x, 0.0f) << "the blade is in view";
        EXPECT_NEAR(after.x, before.x, 0.5f) << "the foot stays put";
        if (sway > 0.0f)
            EXPECT_GT(std::abs(after.y - before.y), 3.0f) << "the tip bends";
        else
            EXPECT_EQ(after.y, before.y) << "a still material does not move";
    }
}

TEST_F(RenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    Camera back = camera;
    back.depth = 5.0f; // listed first but drawn last
    back.backgroundColor = {1, 0, 0, 1};
    back.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    extraCameras.push_back(back);
    camera.depth = 1.0f;
    camera.backgroundColor = {0, 0, 1, 1};
    const Image image = render();
    expectNear(image.pixel(10, 60), {0, 0, 255, 255}, 0, "left half");
    expectNear(image.pixel(150, 60), {255, 0, 0, 255}, 0, "right half");
    EXPECT_EQ(renderer().stats().cameras, 2);

    // A depth-only camera on top keeps the colour below and adds its items.
    extraCameras.clear();
    Camera base = camera;
    base.depth = -1.0f;
    extraCameras.push_back(base);
    camera.clearFlags = ClearFlags::DepthOnly;
    add(*box, *unlit({0, 1, 0, 1}), at({0, 0, -5}));
    camera.cullingMask = layerBit(0);
    extraCameras[0].cullingMask = layerBit(9); // the base camera draws nothing
    const Image layered = render();
    expectNear(layered.pixel(5, 5), {0, 0, 255, 255}, 0, "base colour kept");
    expectNear(layered.pixel(80, 60), {0, 255, 0, 255}, 0, "item of the top camera");
}

// Full screen on a display of another shape: the frame is drawn at the game's
// size into a picture of its own, the screenshot reads that picture, and the
// window shows it whole, scaled to fit, between black bars.
TEST_F(RenderTest, APictureOfItsOwnSizeIsDrawnCapturedAndShownScaledToFit) {
    const glm::ivec2 picture{320, 120}; // twice as wide for its height as the 160x120 window
    ScreenTarget target;
    ASSERT_TRUE(target.ensure(picture));
    struct Restore {
        ~Restore() { setScreenFramebuffer(0); }
    } restore;
    setScreenFramebuffer(target.framebuffer());
    Camera right = camera;
    right.depth = 5.0f;
    right.backgroundColor = {1, 0, 0, 1};
    right.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    camera.backgroundColor = {0, 0, 1, 1};
    const std::vector<Camera> cameras = {camera, right};
    RenderFrame frame;
    frame.cameras = cameras;
    frame.settings = &settings;
    renderer().render(frame, picture);
    const Image shot = readScreen(picture);
    ASSERT_EQ(shot.width, 320);
    expectNear(shot.pixel(10, 60), {0, 0, 255, 255}, 0, "the picture's left half");
    expectNear(shot.pixel(310, 60), {255, 0, 0, 255}, 0, "the picture's right half");

    target.present(screen());
    setScreenFramebuffer(0);
    const Image shown = readScreen(screen()); // 160x60 in the middle, bars of 30 above and below
    expectNear(shown.pixel(80, 10), {0, 0, 0, 255}, 0, "the top bar");
    expectNear(shown.pixel(80, 110), {0, 0, 0, 255}, 0, "the bottom bar");
    expectNear(shown.pixel(5, 60), {0, 0, 255, 255}, 0, "the left edge of the picture reaches the window's");
    expectNear(shown.pixel(155, 60), {255, 0, 0, 255}, 0, "and the right edge too: nothing is cut off");
    expectNear(shown.pixel(40, 32), {0, 0, 255, 255}, 0, "just inside the picture's top");
}

TEST(FitInside, APictureKeepsItsShapeCentredInAnyWindow) {
    const struct {
        glm::ivec2 content, window;
        FitRect fit;
    } cases[] = {
        {{1920, 1080}, {1920, 1080}, {{0, 0}, {1920, 1080}}},
        {{1920, 1080}, {1280, 720}, {{0, 0}, {1280, 720}}},
        {{1920, 1080}, {800, 600}, {{0, 75}, {800, 450}}},     // 4:3: bars above and below
        {{1920, 1080}, {1600, 600}, {{266, 0}, {1067, 600}}},  // very wide: bars at the sides
        {{1920, 1080}, {3840, 2160}, {{0, 0}, {3840, 2160}}},  // a larger display: scaled up
        {{1920, 1080}, {0, 600}, {{0, 0}, {0, 0}}},
        {{0, 0}, {800, 600}, {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
        const FitRect got = fitInside(c.content, c.window);
        EXPECT_EQ(got.offset, c.fit.offset);
        EXPECT_EQ(got.size, c.fit.size);
    }
}

// Small things go at the quality's draw distance; large ones (a tree, a
// stretch of ground) stay in view further, in proportion to their size, so a
// low level does not cut the far shore's land away under an open sky.
TEST_F(RenderTest, ItemsBeyondTheQualitysDrawDistanceAreLeftOutLargeOnesFurther) {
    camera.farClip = 1000.0f;
    struct Case {
        const char* what;
        float distance, size; // a box of that edge straight ahead
        float wholeRadius;    // of the thing the box is a part of (its model units)
        int quality;
        bool drawn;
    };
    const Case cases[] = {
        {"a small box past quality 0's 80 m", 90, 1.5f, 0, 0, false},
        {"the same box at quality 3 (300 m)", 90, 1.5f, 0, 3, true},
        {"a 4 m box at 100 m: its reach is 80 m stretched by its size", 100, 4, 0, 0, true},
        {"a 12 m box at 400 m: within six times 80 m", 400, 12, 0, 0, true},
        {"a 12 m box at 520 m: beyond six times 80 m", 520, 12, 0, 0, false},
        {"a small part (a trunk) of a 9 m thing at 120 m goes with the thing", 120, 1.5f, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.clear();
        add(*box, *unlit({1, 1, 0, 1}), at({0, 0, -c.distance}, c.size));
        items.back().wholeRadius = c.wholeRadius;
        renderer().setQuality(c.quality);
        const glm::u8vec4 centre = render().pixel(80, 60);
        if (c.drawn) EXPECT_GT(centre.r, 150) << "the box is not drawn (anti-aliasing may soften a small one)";
        else expectNear(centre, {0, 0, 0, 255}, 0, c.what);
        EXPECT_EQ(renderer().stats().culledByDistance, c.drawn ? 0 : 1);
    }
}

TEST(DrawDistance, StretchesWithAnItemsSizeFromTwiceTheReferenceUpToSixTimes) {
    const std::pair<float, float> cases[] = {{0.3f, 80}, {2.0f, 80}, {3.0f, 120}, {8.0f, 320}, {12.0f, 480}, {50.0f, 480}};
    for (const auto& [radius, want] : cases) EXPECT_FLOAT_EQ(drawDistanceFor(80.0f, radius), want) << radius;
}

TEST(LodMesh, TheFarMeshIsChosenBeyondItsDistanceStretchedByTheCamerasScale) {
    Mesh* near = reinterpret_cast<Mesh*>(0x10); // only compared, never drawn
    Mesh* far = reinterpret_cast<Mesh*>(0x20);
    DrawItem withFar;
    withFar.mesh = near;
    withFar.farMesh = far;
    withFar.farDistance = 30.0f;
    DrawItem without;
    without.mesh = near;
    without.farDistance = 30.0f;
    const struct {
        const DrawItem* item;
        float nearest, lodScale;
        const Mesh* drawn;
    } cases[] = {
        {&withFar, 10.0f, 1.0f, near},  {&withFar, 30.0f, 1.0f, near}, // at the distance itself: still near
        {&withFar, 30.5f, 1.0f, far},   {&withFar, 500.0f, 1.0f, far},
        {&withFar, 16.0f, 2.0f, far},   {&withFar, 14.0f, 2.0f, near}, // a reflection's scale halves the reach
        {&withFar, -3.0f, 1.0f, near},  // the camera inside the bounds
        {&without, 500.0f, 4.0f, near}, // no far mesh: always the one there is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("nearest " + std::to_string(c.nearest) + " scale " + std::to_string(c.lodScale));
        EXPECT_EQ(lodMesh(*c.item, c.nearest, c.lodScale), c.drawn);
    }
    // A camera that draws far meshes only takes one wherever there is one, the camera inside the bounds too.
    for (const float nearest : {-3.0f, 0.0f, 10.0f, 500.0f}) {
        EXPECT_EQ(lodMesh(withFar, nearest, 1.0f, true), far) << nearest;
        EXPECT_EQ(lodMesh(without, nearest, 1.0f, true), near) << nearest;
    }
}

// Three levels: near, far beyond farDistance, distant beyond distantDistance;
// a camera that draws far meshes only (a reflection) takes the coarsest.
TEST(LodMesh, TheDistantMeshIsChosenBeyondItsDistanceAndByFarOnlyCameras) {
    Mesh* near = reinterpret_cast<Mesh*>(0x10); // only compared, never drawn
    Mesh* far = reinterpret_cast<Mesh*>(0x20);
    Mesh* distant = reinterpret_cast<Mesh*>(0x30);
    DrawItem three;
    three.mesh = near;
    three.farMesh = far;
    three.farDistance = 30.0f;
    three.distantMesh = distant;
    three.distantDistance = 45.0f;
    DrawItem reflectedOnly = three; // the distant level kept for far-only cameras (a scatter's distantDistance 0)
    reflectedOnly.distantDistance = std::numeric_limits<float>::max();
    DrawItem noFar = three; // a distant level over the full mesh alone
    noFar.farMesh = nullptr;
    enum Camera { Screen, Reflection, FarOnly };
    const struct {
        const char* what;
        const DrawItem* item;
        float nearest;
        Camera camera;
        const Mesh* drawn;
    } cases[] = {
        {"near", &three, 10.0f, Screen, near},
        {"at the far distance", &three, 30.0f, Screen, near},
        {"between far and distant", &three, 40.0f, Screen, far},
        {"at the distant distance", &three, 45.0f, Screen, far},
        {"beyond the distant distance", &three, 46.0f, Screen, distant},
        {"a reflection's scale brings distant sooner", &three, 20.0f, Reflection, distant},
        {"and far sooner", &three, 13.0f, Reflection, far},
        {"far-only camera, near", &three, 1.0f, FarOnly, distant},
        {"far-only camera inside the bounds", &three, -2.0f, FarOnly, distant},
        {"reflected-only: never distant on screen", &reflectedOnly, 1000.0f, Screen, far},
        {"reflected-only: far-only camera", &reflectedOnly, 1.0f, FarOnly, distant},
        {"no far mesh: near until distant", &noFar, 40.0f, Screen, near},
        {"no far mesh: distant beyond", &noFar, 50.0f, Screen, distant},
        {"no far mesh: far-only camera", &noFar, 1.0f, FarOnly, distant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float scale = c.camera == Reflection ? 2.5f : 1.0f;
        EXPECT_EQ(lodMesh(*c.item, c.nearest, scale, c.camera == FarOnly), c.drawn);
    }
}

// One item, two cameras at the same spot: each picks its own mesh and keeps
// its own draw distance, whatever the other one does.
TEST_F(RenderTest, EachCameraPicksAnItemsMeshAndDrawDistanceForItself) {
    auto ball = Mesh::create(makeSphere(0.5f, 16, 10), "ball");
    ASSERT_TRUE(ball);
    const size_t ballTriangles = ball->triangleCount(), boxTriangles = box->triangleCount();
    ASSERT_GT(ballTriangles, boxTriangles);
    add(*ball, *unlit({1, 1, 1, 1}), at({0, 0, -40}, 2.0f));
    items.back().farMesh = box.get();
    items.back().farDistance = 50.0f; // the ball's nearest point is 39 m away
    renderer().setQuality(3);
    const struct {
        float lodScale, drawDistance; // of the second camera; the first keeps 1 and the quality's
        size_t triangles;
    } cases[] = {
        {1.0f, 0.0f, 2 * ballTriangles},
        {1.5f, 0.0f, ballTriangles + boxTriangles}, // 39 x 1.5 > 50: only the second goes coarse
        {1.5f, 30.0f, ballTriangles},               // and draws nothing beyond 30 m
        {1.0f, 1000.0f, 2 * ballTriangles},         // a longer distance than the quality's changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.lodScale) + " distance " + std::to_string(c.drawDistance));
        extraCameras.clear();
        Camera second = camera;
        second.depth = -1.0f;
        second.lodScale = c.lodScale;
        second.drawDistance = c.drawDistance;
        extraCameras.push_back(second);
        render();
        EXPECT_EQ(renderer().stats().triangles, c.triangles);
    }
    // The first camera alone, beyond the far distance: the box is drawn where the ball was.
    extraCameras.clear();
    items.back().farDistance = 20.0f;
    const Image image = render();
    EXPECT_EQ(renderer().stats().triangles, boxTriangles);
    expectNear(image.pixel(80, 60), {255, 255, 255, 255}, 0, "the far mesh is drawn in the item's place");
}

TEST_F(RenderTest, ItemsOutsideTheViewAreNotSubmitted) {
    add(*box, *unlit({1, 1, 1, 1}), at({0, 0, 5}));  // behind
    add(*box, *unlit({1, 1, 1, 1}), at({50, 0, -5})); // far to the right
    add(*box, *unlit({1, 1, 1, 1}), at({0, 0, -5}));
    render();
    EXPECT_EQ(renderer().stats().culledByFrustum, 2);
    EXPECT_EQ(renderer().stats().triangles, 12u);
}

TEST_F(RenderTest, AClipPlaneRemovesWhatLiesBehindIt) {
    add(*box, *unlit({1, 0, 0, 1}), at({0, 0, -4}, 2.0f));
    camera.clipPlane = glm::vec4(0, 1, 0, 0); // keep y >= 0
    const Image image = render();
    const glm::ivec2 above = pixelOf({0, 0.5f, -3}), below = pixelOf({0, -0.5f, -3});
    expectNear(image.pixel(above.x, above.y), {255, 0, 0, 255}, 0, "above the plane");
    expectNear(image.pixel(below.x, below.y), {0, 0, 0, 255}, 0, "below the plane");
}

TEST_F(RenderTest, InvertedCullingShowsTheOtherSideOfSheets) {
    auto sheet = Mesh::create(makePlane({2, 2}), "sheet");
    // Stand the plane up so its front faces the camera.
    add(*sheet, *unlit({1, 1, 1, 1}), glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, -4}), glm::radians(90.0f), {1, 0, 0}));
    expectNear(render().pixel(80, 60), {255, 255, 255, 255}, 0, "front side");
    camera.invertCulling = true;
    expectNear(render().pixel(80, 60), {0, 0, 0, 255}, 0, "culled when mirrored");
}

TEST_F(RenderTest, TransparentItemsBlendOverOpaqueOnesWhateverTheirOrder) {
    RenderState glass;
    glass.transparent = true;
    add(*box, *unlit({1, 0, 0, 0.5f}, glass), at({0, 0, -3}));
    add(*box, *unlit({0, 0, 1, 1}), at({0, 0, -6}, 3.0f));
    expectNear(render().pixel(80, 60), {128, 0, 128, 255}, 2, "red glass over blue");
}

TEST_F(RenderTest, TheSkyShowsItsHorizonAndZenithColours) {
    auto sky = Material::create(renderer().shaders().find("sky"), "sky");
    sky->setColor("_HorizonColor", {1.0f, 0.5f, 0.0f, 1});
    sky->setColor("_ZenithColor", {0.0f, 0.0f, 1.0f, 1});
    sky->setFloat("_Exponent", 1.0f);
    settings.skyMaterial = sky;
    camera.clearFlags = ClearFlags::Sky;
    camera.fieldOfView = 90.0f; // the top row looks 45 degrees up
    const Image image = render();
    expectNear(image.pixel(80, 59), {255, 128, 0, 255}, 3, "level with the eye");
    const float up = std::sin(glm::radians(45.0f)) * (float(testing::kScreenHeight - 1) / testing::kScreenHeight);
    expectNear(image.pixel(80, 0), toBytes(glm::mix(glm::vec4(1, 0.5f, 0, 1), glm::vec4(0, 0, 1, 1), up)), 4, "top");
    camera.clearFlags = ClearFlags::SolidColor;
    expectNear(render().pixel(80, 0), {0, 0, 0, 255}, 0, "solid colour ignores the sky");
}

// The sun straight ahead on the horizon: its disc adds its colour at the
// centre, its glow less a few degrees off, and with the light off neither is
// there; the bottom row, 45 degrees down, is the ground's colour.
TEST_F(RenderTest, TheSkyShowsTheSunWhileTheLightIsOnAndTheGroundBelowTheHorizon) {
    auto sky = Material::create(renderer().shaders().find("sky"), "sky");
    sky->setColor("_HorizonColor", {1.0f, 0.5f, 0.0f, 1});
    sky->setColor("_ZenithColor", {0.0f, 0.0f, 1.0f, 1});
    sky->setColor("_GroundColor", {0.2f, 0.2f, 0.2f, 1});
    sky->setColor("_SunColor", {0.0f, 1.0f, 0.0f, 1});
    sky->setFloat("_SunSize", 5.0f);
    sky->setFloat("_SunGlow", 1.0f);
    sky->setFloat("_Exponent", 1.0f);
    settings.skyMaterial = sky;
    settings.light.direction = {0, 0, 1}; // shining from straight ahead
    camera.clearFlags = ClearFlags::Sky;
    camera.fieldOfView = 90.0f;
    // The row above the middle is level with the eye; 10 pixels right of the
    // centre lies about 10 degrees off the sun.
    const int cx = testing::kScreenWidth / 2, cy = testing::kScreenHeight / 2 - 1, off = cx + 10;
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "light on" : "light off");
        settings.light.enabled = on;
        const Image image = render();
        expectNear(image.pixel(cx, testing::kScreenHeight - 1), {51, 51, 51, 255}, 3, "ground");
        if (on) {
            expectNear(image.pixel(cx, cy), {255, 255, 0, 255}, 3, "disc");
            const int glow = image.pixel(off, cy).g;
            EXPECT_GT(glow, 128 + 40) << "glow";
            EXPECT_LT(glow, 245) << "glow";
        } else {
            expectNear(image.pixel(cx, cy), {255, 128, 0, 255}, 3, "no disc");
            expectNear(image.pixel(off, cy), {255, 128, 0, 255}, 3, "no glow");
        }
    }
}

// Shadows: a flat roof floating 3 units over a lit floor, light straight down.
class ShadowTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        floor = Mesh::create(makePlane({40, 40}), "floor");
        lit = Material::create(renderer().shaders().find("lit"), "white");
        settings.light.enabled = true;
        settings.light.direction = {0, -1, 0};
        settings.light.color = glm::vec3(0.8f);
        settings.light.shadowStrength = 1.0f;
        settings.ambientSky = settings.ambientGround = {0.2f, 0.2f, 0.2f, 1};
    }

    // Red channel of the floor one unit inside the shadow's near edge and of
    // the floor beside the shadow, with the roof `distance` ahead; the floor
    // drawn with `floorMaterial` when given, else white lit.
    std::pair<int, int> underAndBeside(float distance, const Material* floorMaterial = nullptr) {
        items.clear();
        const glm::vec3 spot(0, 0, -distance);
        add(*floor, floorMaterial ? *floorMaterial : *lit, glm::translate(glm::mat4(1.0f), spot));
        add(*box, *lit, glm::scale(glm::translate(glm::mat4(1.0f), spot + glm::vec3(0, 3, 0)), {4, 0.2f, 4}));
        const glm::vec3 under = spot + glm::vec3(0, 0, 1), beside = spot + glm::vec3(6, 0, 1);
        // From above and in front the floor under the roof's front half stays in sight.
        lookAt(camera, glm::vec3(0, distance, 0), under);
        camera.fieldOfView = 20.0f;
        camera.farClip = 500.0f;
        const Image image = render();
        const glm::ivec2 u = pixelOf(under), b = pixelOf(beside);
        return {image.pixel(u.x, u.y).r, image.pixel(b.x, b.y).r};
    }

    std::shared_ptr<Mesh> floor;
    std::shared_ptr<Material> lit;
};

TEST_F(ShadowTest, ABoxDarkensTheFloorBelowIt) {
    for (int level : {0, 1, 3}) {
        renderer().setQuality(level);
        const auto [under, beside] = underAndBeside(8.0f);
        EXPECT_NEAR(beside, 255, 2) << "quality " << level;
        EXPECT_NEAR(under, 51, 6) << "quality " << level; // ambient only
        EXPECT_GT(renderer().stats().shadowCasters, 0);
    }
    settings.light.shadows = false;
    for (int level : {0, 1, 3}) {
        renderer().setQuality(level);
        const auto [under, beside] = underAndBeside(8.0f);
        EXPECT_EQ(under, beside) << "quality " << level;
        EXPECT_NEAR(beside, 255, 2) << "quality " << level;
        EXPECT_EQ(renderer().stats().shadowCasters, 0);
    }
}

// The lit shader filters with as many taps as the level asks for, in
// straight code (a variant per count), so a level with one tap does not pay
// for four.
TEST_F(ShadowTest, TheLitShadersVariantFollowsTheLevelsShadowTaps) {
    const std::shared_ptr<Shader> shader = renderer().shaders().find("lit");
    ASSERT_TRUE(shader);
    const int levels[] = {0, 1, 2, 3, 5, 1};
    for (int level : levels) {
        renderer().setQuality(level);
        const auto [under, beside] = underAndBeside(8.0f);
        EXPECT_LT(under, beside / 2) << "quality " << level;
        // The four-tap variant is the one for level 2 up.
        EXPECT_EQ(shader->variantQuality(shader->activeVariant()) >= 2, qualityLevel(level).shadowTaps > 1)
            << "quality " << level;
    }
}

// Still water under the roof: from quality 2 up the roof's shadow darkens it
// as it does the ground; the low levels draw the water without shadows (and
// with one ripple layer), the same on both sides of the shadow's edge.
TEST_F(ShadowTest, WaterTakesShadowsFromQualityTwoUp) {
    auto water = Material::create(renderer().shaders().find("water"), "still water");
    ASSERT_TRUE(water);
    water->setColor("_Color", {1, 1, 1, 1});
    water->setFloat("_WaveStrength", 0.0f);
    water->setFloat("_Specular", 0.0f);
    for (int level : {0, 1, 2, 3}) {
        renderer().setQuality(level);
        EXPECT_EQ(water->shader().variantQuality(water->shader().activeVariant()), level >= 2 ? 2 : 0)
            << "quality " << level;
        const auto [under, beside] = underAndBeside(8.0f, water.get());
        EXPECT_GT(beside, 100) << "quality " << level; // ambient, sun and a little sky
        if (level >= 2) EXPECT_LT(under, beside - 50) << "quality " << level;
        else EXPECT_NEAR(under, beside, 1) << "quality " << level;
    }
}

// A camera that takes no shadows (a reflection) draws the floor under the
// roof lit, drawn before or after the main view, while the main view keeps
// its shadow; with no camera taking shadows there is no shadow pass at all.
TEST_F(ShadowTest, ACameraWithoutShadowsDrawsLitWhereTheOthersAreShadowed) {
    renderer().setQuality(1);
    underAndBeside(8.0f); // places the floor, the roof and the camera
    auto target = RenderTexture::create(testing::kScreenWidth, testing::kScreenHeight, "unshadowed view");
    ASSERT_TRUE(target);
    const glm::ivec2 under = pixelOf({0, 0, -7});
    struct Case {
        const char* what;
        float depth;        // of the camera without shadows; the main view's is 0
        bool mainShadows;
    };
    const Case cases[] = {
        {"drawn first", -1.0f, true},
        {"drawn last", 1.0f, true},
        {"no camera takes shadows", -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera plain = camera;
        plain.target = target;
        plain.depth = c.depth;
        plain.receivesShadows = false;
        extraCameras = {plain};
        camera.receivesShadows = c.mainShadows;
        const Image onScreen = render();
        const Image unshadowed = readRenderTexture(*target);
        EXPECT_NEAR(unshadowed.pixel(under.x, under.y).r, 255, 2) << "the camera without shadows";
        if (c.mainShadows) {
            EXPECT_NEAR(onScreen.pixel(under.x, under.y).r, 51, 6) << "the main view";
            EXPECT_GT(renderer().stats().shadowCasters, 0);
        } else {
            EXPECT_NEAR(onScreen.pixel(under.x, under.y).r, 255, 2) << "the main view";
            EXPECT_EQ(renderer().stats().shadowCasters, 0);
        }
    }
    extraCameras.clear();
    camera.receivesShadows = true;
}

// A shadow-only item (the player's own body in first person) casts its
// shadow but no camera sees it: from above, the roof's middle shows the dark
// floor under it instead of the roof's lit top.
TEST_F(ShadowTest, AShadowOnlyItemDarkensTheFloorButIsNotSeen) {
    for (bool shadowOnly : {false, true}) {
        SCOPED_TRACE(shadowOnly ? "shadow only" : "drawn");
        items.clear();
        add(*floor, *lit, glm::mat4(1.0f));
        add(*box, *lit, glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0)), {4, 0.2f, 4}));
        items.back().shadowOnly = shadowOnly;
        lookAt(camera, glm::vec3(0, 20, 0.01f), glm::vec3(0, 0, 0));
        camera.fieldOfView = 40.0f;
        camera.farClip = 100.0f;
        const Image image = render();
        const glm::ivec2 middle = pixelOf(glm::vec3(0, 3.1f, 0)), beside = pixelOf(glm::vec3(6, 0, 0));
        EXPECT_NEAR(image.pixel(beside.x, beside.y).r, 255, 2) << "the open floor in the light";
        if (shadowOnly)
            EXPECT_NEAR(image.pixel(middle.x, middle.y).r, 51, 6) << "the floor in the shadow, seen through the roof";
        else
            EXPECT_GT(image.pixel(middle.x, middle.y).r, 200) << "the roof's lit top";
        EXPECT_GT(renderer().stats().shadowCasters, 0);
    }
}

// A two-sided sheet (a reed blade) lit on the side the camera sees is not
// shadowed by itself, whichever of its faces that is: on a back face the
// normal turns round, and so must the push that keeps a surface out of its
// own shadow.
TEST_F(ShadowTest, ATwoSidedSheetIsLitOnTheSideFacingTheLightWhicheverFaceThatIs) {
    auto sheet = Material::create(renderer().shaders().find("lit"), "sheet", {CullMode::Off});
    ASSERT_TRUE(sheet);
    // Light from behind the camera, a little above: the lit side faces the
    // camera, and without a bias a push the wrong way lands in the sheet's own shadow.
    settings.light.direction = {0.0f, -0.35f, -1.0f};
    settings.light.shadowBias = 0.0f;
    camera.farClip = 100.0f;
    const glm::mat4 facingCamera = glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, -6}), glm::radians(90.0f), {1, 0, 0});
    for (int level : {1, 3})
        for (bool backFace : {false, true}) {
            SCOPED_TRACE(std::string(backFace ? "back face" : "front face") + ", quality " + std::to_string(level));
            renderer().setQuality(level);
            items.clear();
            const glm::mat4 model = backFace ? glm::rotate(facingCamera, glm::radians(180.0f), {1, 0, 0}) : facingCamera;
            add(*floor, *sheet, model);
            const Image image = render();
            const int centre = image.pixel(testing::kScreenWidth / 2, testing::kScreenHeight / 2).r;
            // Ambient 0.2 plus 0.8 of the light at about 20 degrees off the normal.
            EXPECT_GT(centre, 200);
        }
}

// A face is lit by its true normal (the model's inverse transpose applied to
// the mesh's normal) whatever its model does: tilted, then stretched or
// squashed across the world, where turning the normal with the model itself
// would lean it the wrong way. Light straight down: ambient 0.2 plus 0.8 of
// the light times the normal's height.
TEST_F(ShadowTest, ASurfaceIsLitByItsTrueNormalWhateverItsModelStretches) {
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(40.0f), {0, 0, 1});
    struct Case {
        const char* what;
        glm::mat4 shape;
    };
    const Case cases[] = {{"level", glm::mat4(1.0f)},
                          {"tilted", tilt},
                          {"tilted, then stretched along x", glm::scale(glm::mat4(1.0f), {3, 1, 1}) * tilt},
                          {"tilted, then squashed along x", glm::scale(glm::mat4(1.0f), {0.4f, 1, 1}) * tilt},
                          {"stretched in its own plane, then tilted", tilt * glm::scale(glm::mat4(1.0f), {0.5f, 1, 4})}};
    const glm::vec3 spot(0, 0, -6);
    lookAt(camera, glm::vec3(0, 8, 2), spot);
    camera.farClip = 100.0f;
    for (int level : {1, 3})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", quality " + std::to_string(level));
            renderer().setQuality(level);
            items.clear();
            add(*floor, *lit, glm::translate(glm::mat4(1.0f), spot) * c.shape);
            const glm::vec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(c.shape))) * glm::vec3(0, 1, 0));
            const float expected = 255.0f * (0.2f + 0.8f * std::max(normal.y, 0.0f));
            const glm::ivec2 px = pixelOf(spot);
            EXPECT_NEAR(render().pixel(px.x, px.y).r, expected, 4);
        }
}

// Copies of one mesh in one material are drawn by one instanced call (in the
// view and into the shadow map); the picture must be the one separate draws
// give, lighting (turned and stretched copies) and shadows included, also
// after a copy moves, and a single draw of the same mesh after the copies
// must still land where its own matrix puts it.
TEST_F(ShadowTest, CopiesOfOneMeshDrawnTogetherLookAsSeparateDraws) {
    renderer().setQuality(3);
    settings.light.direction = {0.5f, -1.0f, 0.3f};
    lookAt(camera, glm::vec3(0, 22, 8), glm::vec3(0));
    camera.fieldOfView = 50.0f;
    camera.farClip = 200.0f;
    auto red = Material::create(renderer().shaders().find("lit"), "red");
    red->setColor("_Color", {1, 0.2f, 0.2f, 1});
    auto pose = [](glm::vec3 p, float yaw, glm::vec3 scale) {
        return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p), glm::radians(yaw), {0, 1, 0}), scale);
    };
    std::vector<glm::mat4> copies = {pose({-6, 1, -3}, 0, {1, 2, 1}), pose({-2, 1.5f, 2}, 30, {2, 1, 1}),
                                     pose({3, 1, -4}, 60, {1, 1, 3}), pose({6, 2, 3}, 15, {1.5f, 1.5f, 1.5f}),
                                     pose({0, 3, 0}, 45, {3, 0.3f, 3})};
    const glm::mat4 single = pose({-5, 1, 5}, 10, {1, 1, 1});
    std::vector<std::shared_ptr<Mesh>> ownMeshes;
    for (size_t i = 0; i < copies.size(); ++i) ownMeshes.push_back(Mesh::create(makeBox({1, 1, 1}), "own box"));
    auto draw = [&](bool together) {
        items.clear();
        items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
        for (size_t i = 0; i < copies.size(); ++i)
            items.push_back({together ? box.get() : ownMeshes[i].get(), lit.get(), copies[i], 0, true, i % 2 == 0});
        items.push_back({box.get(), red.get(), single, 0, true, false});
        return render();
    };
    for (const char* step : {"as placed", "after one copy moved"}) {
        SCOPED_TRACE(step);
        const Image separate = draw(false);
        const RenderStats separateStats = renderer().stats();
        const Image together = draw(true);
        const RenderStats togetherStats = renderer().stats();
        EXPECT_EQ(separateStats.instances, 0);
        EXPECT_GE(togetherStats.instances, static_cast<int>(copies.size())); // the view's, and the casters'
        EXPECT_LT(togetherStats.drawCalls, separateStats.drawCalls);
        EXPECT_EQ(togetherStats.triangles, separateStats.triangles);
        int differing = 0;
        for (int y = 0; y < testing::kScreenHeight; ++y)
            for (int x = 0; x < testing::kScreenWidth; ++x) {
                const glm::u8vec4 a = separate.pixel(x, y), b = together.pixel(x, y);
                for (int c = 0; c < 3; ++c) differing += std::abs(int(a[c]) - int(b[c])) > 1;
            }
        EXPECT_EQ(differing, 0);
        const glm::ivec2 px = pixelOf(glm::vec3(single[3]) + glm::vec3(0, 0.5f, 0));
        EXPECT_GT(together.pixel(px.x, px.y).r, 2 * together.pixel(px.x, px.y).g) << "the red box is not in its place";
        copies[1] = pose({1, 1.5f, 5}, 80, {2, 1, 1});
    }
}

// The renderer hands a pass into the screen to the rasteriser in parts of a few
// thousand triangles, so its workers rasterise one while the next is
// submitted. Where the parts end must not change a pixel: a frame whose
// result depends on drawing order (a sheet drawn over another at the same
// depth, two panes of glass blended over each other, copies drawn by one
// instanced call, a probe's picture sampled on screen, shadows, the sky)
// looks the same in one part per camera as in parts of one triangle, of one
// box (12), and ending in the middle of a run of copies, with and without
// the anti-aliased target.
TEST_F(ShadowTest, SplittingACamerasPassIntoPartsDrawsTheSamePicture) {
    settings.light.direction = {0.4f, -1.0f, 0.3f};
    lookAt(camera, glm::vec3(0, 9, 9), glm::vec3(0, 0, -1));
    camera.farClip = 100.0f;
    camera.clearFlags = ClearFlags::Sky;
    auto sky = Material::create(renderer().shaders().find("sky"), "sky");
    sky->setColor("_HorizonColor", {1.0f, 0.5f, 0.0f, 1});
    sky->setColor("_ZenithColor", {0.0f, 0.0f, 1.0f, 1});
    settings.skyMaterial = sky;
    auto target = RenderTexture::create(32, 16, "probe");
    ASSERT_TRUE(target);
    Camera probe = camera;
    probe.target = target;
    probe.depth = -1.0f;
    probe.clearFlags = ClearFlags::SolidColor;
    probe.backgroundColor = {0, 1, 0, 1};
    extraCameras.push_back(probe);

    auto sheet = Mesh::create(makePlane({3, 3}), "sheet");
    RenderState glass;
    glass.transparent = true;
    const Material& under = *unlit({1, 0, 0, 1});
    const Material& over = *unlit({0, 0, 1, 1}); // same depth, drawn after: shows where both are
    auto shown = unlit({1, 1, 1, 1});
    ASSERT_TRUE(shown->setTexture("_MainTex", target->colour()));
    add(*floor, *lit, glm::mat4(1.0f));
    for (int i = 0; i < 7; ++i) add(*box, *lit, at({-4.5f + 1.5f * float(i), 0.5f, -2.0f})); // one instanced run
    add(*sheet, under, at({-2.0f, 0.01f, 2.0f}));
    add(*sheet, over, at({-1.0f, 0.01f, 2.5f}));
    add(*box, *shown, at({3.0f, 1.0f, 2.0f}, 1.5f));
    add(*box, *unlit({1, 1, 0, 0.5f}, glass), at({0.0f, 1.5f, 3.0f}));
    add(*box, *unlit({0, 1, 1, 0.5f}, glass), at({0.4f, 1.7f, 4.0f}));

    struct Restore {
        Renderer& r;
        std::size_t kept;
        ~Restore() { r.setTrianglesPerScene(kept); }
    } restore{renderer(), renderer().trianglesPerScene()};
    for (int level : {1, 3}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        renderer().setQuality(level);
        renderer().setTrianglesPerScene(0);
        const Image whole = render();
        const RenderStats wholeStats = renderer().stats();
        ASSERT_GT(wholeStats.instances, 0);
        for (std::size_t part : {std::size_t{1}, std::size_t{12}, std::size_t{30}}) {
            SCOPED_TRACE("parts of " + std::to_string(part) + " triangles");
            renderer().setTrianglesPerScene(part);
            const Image parts = render();
            EXPECT_EQ(renderer().stats().drawCalls, wholeStats.drawCalls);
            EXPECT_EQ(renderer().stats().triangles, wholeStats.triangles);
            int differing = 0;
            for (int y = 0; y < parts.height; ++y)
                for (int x = 0; x < parts.width; ++x) differing += parts.pixel(x, y) != whole.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

// Warming up (a loading screen's frames make the driver build the code of the
// casters and of each material in the level's real targets) must leave no
// trace: nothing on the screen, the next frame's picture and shadows as they
// would have been, whatever state the warmed materials draw in. Quality 1 has
// no anti-aliased target, so a warm-up would draw straight onto the screen.
TEST_F(ShadowTest, WarmingUpLeavesNoTraceOnTheScreenOrInTheNextFrame) {
    RenderState twoSided;
    twoSided.cull = CullMode::Off;
    RenderState blended;
    blended.transparent = true;
    auto sheet = Material::create(renderer().shaders().find("lit"), "sheet", twoSided);
    auto glass = unlit({0.2f, 0.9f, 0.2f, 0.5f}, blended);
    auto water = Material::create(renderer().shaders().find("water"), "pond");
    settings.light.direction = {0.5f, -1.0f, 0.3f};
    lookAt(camera, glm::vec3(0, 12, 10), glm::vec3(0));
    camera.farClip = 200.0f;
    for (const int level : {1, 3}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        renderer().setQuality(level);
        items.clear();
        items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
        items.push_back({box.get(), lit.get(), at({-3, 2, -3}, 2.0f), 0, true, true});
        items.push_back({box.get(), sheet.get(), at({-4, 1, 2}), 0, true, true});
        items.push_back({box.get(), glass.get(), at({3, 1, 3}), 0, false, false});
        const Image before = render();
        const Image again = render(); // the cached shadow layer, for comparison
        ASSERT_TRUE(renderer().prepareTargets(screen()));
        const std::vector<const Material*> warmed = {nullptr, lit.get(), sheet.get(), glass.get(), water.get()};
        for (const Material* m : warmed) EXPECT_TRUE(renderer().warmUp(m, screen()));
        const Image meanwhile = readScreen(screen());
        const Image after = render();
        int drawnOver = 0, changed = 0;
        for (int y = 0; y < testing::kScreenHeight; ++y)
            for (int x = 0; x < testing::kScreenWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    drawnOver += meanwhile.pixel(x, y)[c] != again.pixel(x, y)[c];
                    changed += std::abs(int(after.pixel(x, y)[c]) - int(before.pixel(x, y)[c])) > 1;
                }
        EXPECT_EQ(drawnOver, 0) << "a warm-up drew on the screen";
        EXPECT_EQ(changed, 0) << "the frame after the warm-ups differs";
        const glm::ivec2 onGlass = pixelOf({3, 1.5f, 3}), onFloor = pixelOf({0, 0, -6});
        EXPECT_NE(after.pixel(onGlass.x, onGlass.y), after.pixel(onFloor.x, onFloor.y)) << "the picture shows the scene";
    }
}

TEST_F(ShadowTest, QualityLevelsDifferInShadowMapSizeAndReach) {
    struct Case {
        int level;
        int mapSize;
        bool shadowAt35;
    };
    // The floor under the roof is about 49 units from the camera: within the
    // shadow distance of level 3 (70), beyond those of levels 0 (20) and 1 (35).
    for (const Case& c : {Case{0, 512, false}, Case{1, 1024, false}, Case{3, 2048, true}}) {
        renderer().setQuality(c.level);
        const auto [under, beside] = underAndBeside(35.0f);
        EXPECT_EQ(renderer().shadowMapSize(), c.mapSize) << "quality " << c.level;
        if (c.shadowAt35) EXPECT_LT(under, beside / 2) << "quality " << c.level;
        else EXPECT_EQ(under, beside) << "quality " << c.level;
    }
}

// The casters that do not move are drawn into the cached layer once; the
// moving ones are drawn over it every frame, so their shadows follow them while
// the still ones are not drawn again until one of them changes.
TEST_F(ShadowTest, StillCastersAreCachedAndMovingOnesFollowEveryFrame) {
    renderer().setQuality(3);
    // Slanted light: each roof's shadow falls 1.8 units towards +x, where
    // the camera above sees the floor beside the roof.
    settings.light.direction = {0.6f, -1.0f, 0.0f};
    lookAt(camera, glm::vec3(0, 30, 0.01f), glm::vec3(0));
    camera.fieldOfView = 50.0f;
    camera.farClip = 500.0f;
    const glm::mat4 roof = glm::scale(glm::mat4(1.0f), {4, 0.2f, 4});
    auto place = [&](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 3, 0)) * roof; };
    items.clear();
    items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
    items.push_back({box.get(), lit.get(), place({-6, 0, 0}), 0, true, true});  // still
    items.push_back({box.get(), lit.get(), place({6, 0, -6}), 0, true, false}); // moving
    auto shade = [&](const Image& image, glm::vec3 roofAt) {
        const glm::ivec2 px = pixelOf(roofAt + glm::vec3(3, 0, 0));
        return int(image.pixel(px.x, px.y).r);
    };
    struct Step {
        const char* what;
        glm::vec3 still, moving;
        bool redrawn;
    };
    const Step steps[] = {
        {"first frame", {-6, 0, 0}, {6, 0, -6}, true},
        {"nothing changed", {-6, 0, 0}, {6, 0, -6}, false},
        {"the moving one moved", {-6, 0, 0}, {6, 0, 6}, false},
        // Only the texels the moving roof covered are copied back from the
        // cached layer: its shadow of the frame before must still go.
        {"the moving one moved back", {-6, 0, 0}, {6, 0, -6}, false},
        {"a still one moved", {-6, 0, 6}, {6, 0, 6}, true},
    };
    glm::vec3 lastStill = steps[0].still, lastMoving = steps[0].moving;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        items[1].model = place(st.still);
        items[2].model = place(st.moving);
        const Image image = render();
        EXPECT_EQ(renderer().stats().shadowMapRedrawn, st.redrawn);
        EXPECT_EQ(renderer().stats().shadowCasters, 3);
        EXPECT_LT(shade(image, st.still), 100) << "no shadow under the still roof";
        EXPECT_LT(shade(image, st.moving), 100) << "no shadow under the moving roof";
        if (lastStill != st.still) {
            EXPECT_GT(shade(image, lastStill), 200) << "the still roof's old shadow stayed";
        }
        if (lastMoving != st.moving) {
            EXPECT_GT(shade(image, lastMoving), 200) << "the moving roof's old shadow stayed";
        }
        lastStill = st.still;
        lastMoving = st.moving;
    }
}

// A player looks round far more than he walks: the cached layer of still
// casters must survive any turn of the camera, and follow it only once it has
// walked a good way, with every shadow in place from wherever it looks.
TEST_F(ShadowTest, TurningKeepsTheCachedLayerAndWalkingFarRedrawsIt) {
    renderer().setQuality(1); // shadows reach 35 units
    settings.light.direction = {0.6f, -1.0f, 0.0f}; // shadows fall 1.8 units towards +x
    items.clear();
    items.push_back({floor.get(), lit.get(), glm::scale(glm::mat4(1.0f), {3, 1, 3}), 0, true, true});
    const glm::vec3 roofs[] = {{0, 0, -10}, {10, 0, 0}, {0, 0, 10}, {-10, 0, 0}};
    for (const glm::vec3& r : roofs)
        items.push_back({box.get(), lit.get(),
                         glm::scale(glm::translate(glm::mat4(1.0f), r + glm::vec3(0, 3, 0)), {4, 0.2f, 4}), 0,
                         true, true});
    camera.fieldOfView = 60.0f;
    camera.farClip = 500.0f;
    struct Step {
        const char* what;
        glm::vec3 eye;
        int roof; // the one looked at
        bool redrawn;
    };
    const Step steps[] = {
        {"first frame", {0, 6, 0}, 0, true},
        {"turned right", {0, 6, 0}, 1, false},
        {"turned round", {0, 6, 0}, 2, false},
        {"turned left", {0, 6, 0}, 3, false},
        {"a small step", {0.3f, 6, 0.2f}, 0, false},
        {"walked far", {30, 6, 0}, 1, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        const glm::vec3 shadow = roofs[st.roof] + glm::vec3(1.8f, 0, 0), beside = roofs[st.roof] + glm::vec3(0, 0, 5);
        lookAt(camera, st.eye, shadow);
        const Image image = render();
        EXPECT_EQ(renderer().stats().shadowMapRedrawn, st.redrawn);
        const glm::ivec2 s = pixelOf(shadow), b = pixelOf(beside);
        EXPECT_LT(image.pixel(s.x, s.y).r, image.pixel(b.x, b.y).r / 2) << "no shadow under the roof looked at";
    }
}

// A moving caster's shadow is drawn with its far mesh, drawn into the map
// every frame; a still one keeps its own mesh's shadow in the cached layer.
// The cameras, near, draw both with their own meshes. Here the far mesh is a
// roof five times as wide, so its shadow reaches floor the near one's does not.
TEST_F(ShadowTest, AMovingCastersShadowIsItsFarMeshsAStillOnesItsOwn) {
    renderer().setQuality(3);
    lookAt(camera, glm::vec3(0, 30, 0.01f), glm::vec3(0));
    camera.fieldOfView = 50.0f;
    camera.farClip = 500.0f;
    auto wide = Mesh::create(makeBox({5, 1, 5}), "wide roof");
    ASSERT_TRUE(wide);
    const glm::mat4 roof = glm::scale(glm::mat4(1.0f), {1, 0.2f, 1});
    auto place = [&](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 3, 0)) * roof; };
    const glm::vec3 stillAt(-6, 0, 0), movingAt(6, 0, 0);
    items.clear();
    items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
    for (const glm::vec3& at : {stillAt, movingAt}) {
        items.push_back({box.get(), lit.get(), place(at), 0, true, at == stillAt});
        items.back().farMesh = wide.get();
        items.back().farDistance = 1000.0f; // the camera is near: it draws the unit roof
    }
    const Image image = render();
    auto shade = [&](glm::vec3 p) {
        const glm::ivec2 px = pixelOf(p);
        return int(image.pixel(px.x, px.y).r);
    };
    // Under the wide roof only, and beyond where the near roof, 3 m up, hides the floor from the camera.
    const glm::vec3 pastTheNearRoof(1.8f, 0, 0);
    EXPECT_LT(shade(movingAt + pastTheNearRoof), 100) << "the moving caster's far mesh cast no shadow";
    EXPECT_GT(shade(stillAt + pastTheNearRoof), 200) << "the still caster cast its far mesh's shadow";
    EXPECT_GT(shade(movingAt + glm::vec3(3.2f, 0, 0)), 200) << "the far mesh was drawn wider than it is";
}

// Moving shadows from the frame before (what the game draws with): a moved
// caster's shadow shows where it was a frame ago, then where it is, and the
// old one goes; the first frame, a turned light and another quality level
// (a new map) show the frame's own at once, never a picture from before.
TEST_F(ShadowTest, MovingShadowsFromTheFrameBeforeCatchUpInOneFrameAndChangesShowAtOnce) {
    struct Restore {
        Renderer& r;
        ~Restore() {
            r.setMovingShadowsFromLastFrame(false);
            r.setQuality(3);
        }
    } restore{renderer()};
    renderer().setMovingShadowsFromLastFrame(true);
    lookAt(camera, glm::vec3(0, 30, 0.01f), glm::vec3(0));
    camera.fieldOfView = 50.0f;
    camera.farClip = 500.0f;
    const glm::mat4 roof = glm::scale(glm::mat4(1.0f), {4, 0.2f, 4});
    auto place = [&](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 3, 0)) * roof; };
    items.clear();
    items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
    items.push_back({box.get(), lit.get(), place({-6, 0, 0}), 0, true, true}); // still
    items.push_back({box.get(), lit.get(), glm::mat4(1.0f), 0, true, false}); // moving
    // A slanted light throws a roof's shadow 1.8 units along its x, onto the
    // floor the camera above sees beside the roof.
    auto shade = [&](const Image& image, glm::vec3 roofAt, float lightX) {
        const glm::ivec2 px = pixelOf(roofAt + glm::vec3(lightX > 0.0f ? 3.0f : -3.0f, 0, 0));
        return int(image.pixel(px.x, px.y).r);
    };
    const glm::vec3 a(6, 0, -6), b(6, 0, 6);
    struct Step {
        const char* what;
        int quality;
        float lightX;
        glm::vec3 moving;
        glm::vec3 shadowAt; // the moving roof's shadow falls here
        glm::vec3 litAt;    // and not here
    };
    const Step steps[] = {
        {"first frame: its own", 3, 0.6f, a, a, b},
        {"moved: where it was a frame ago", 3, 0.6f, b, a, b},
        {"still: caught up, the old one gone", 3, 0.6f, b, b, a},
        {"moved back", 3, 0.6f, a, b, a},
        {"the light turned: at once", 3, -0.6f, b, b, a},
        {"another quality level: at once", 2, -0.6f, a, a, b},
        {"the next frame over the new map: its own", 2, -0.6f, a, a, b},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        renderer().setQuality(st.quality);
        settings.light.direction = {st.lightX, -1.0f, 0.0f};
        items[2].model = place(st.moving);
        const Image image = render();
        EXPECT_LT(shade(image, {-6, 0, 0}, st.lightX), 100) << "no shadow under the still roof";
        EXPECT_LT(shade(image, st.shadowAt, st.lightX), 100) << "no shadow where the moving roof's should be";
        EXPECT_GT(shade(image, st.litAt, st.lightX), 200) << "a moving roof's shadow where it should not be";
    }
}

// A step of the light's box (a player walking) draws the new still layer
// into the spare one a part a frame while the frames show the old one, and
// shows the new one the frame after its last part. A still caster added,
// removed or moved meanwhile starts the spare layer over, so the layer shown
// in the end has it; a turned light or another quality level cannot wait and
// is drawn whole at once. Here a roof moves in the same frame as the box
// steps, so which layer a frame shows is seen in where its shadow falls.
TEST_F(ShadowTest, ABoxsStepDrawsTheNewStillLayerInPartsBehindTheOldOneAndKeepsChangesMadeMeanwhile) {
    struct Restore {
        Renderer& r;
        ~Restore() { r.setQuality(3); }
    } restore{renderer()};
    camera.fieldOfView = 50.0f;
    camera.farClip = 500.0f;
    const glm::mat4 roof = glm::scale(glm::mat4(1.0f), {4, 0.2f, 4});
    auto place = [&](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 3, 0)) * roof; };
    const glm::vec3 a(-6, 0, -6), b(-6, 0, 6), c(6, 0, -6), d(6, 0, 6);
    const glm::vec3 eye0(0, 30, 0.01f);
    enum class Change { None, Added, Removed, Moved, LightTurned, Quality };
    struct Case {
        const char* what;
        Change change; // in the frame after the step
        std::vector<glm::vec3> shadowedAfter, litAfter;
    };
    const Case cases[] = {
        {"nothing meanwhile", Change::None, {b, c}, {a, d}},
        {"a still roof added", Change::Added, {b, c, d}, {a}},
        {"a still roof removed", Change::Removed, {b}, {a, c, d}},
        {"a still roof moved", Change::Moved, {b, d}, {a, c}},
        {"the light turned", Change::LightTurned, {b, c}, {a, d}},
        {"another quality level", Change::Quality, {b, c}, {a, d}},
    };
    const int parts = detail::ShadowMap::kStillParts;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        renderer().setQuality(3);
        settings.light.direction = {0.6f, -1.0f, 0.0f}; // a roof's shadow falls 1.8 units along x
        // The least walk along z that takes the box a step.
        const int mapSize = 2048;
        ASSERT_EQ(renderer().qualitySettings().shadowMapSize, mapSize);
        const float distance = renderer().qualitySettings().shadowDistance;
        const glm::vec3 travel = glm::normalize(settings.light.direction);
        const detail::ShadowFit fit0 = detail::fitShadow(eye0, distance, travel, mapSize, 60.0f);
        glm::vec3 eye1 = eye0;
        while (detail::fitShadow(eye1, distance, travel, mapSize, 60.0f).centre == fit0.centre && eye1.z < 20.0f)
            eye1.z += 0.25f;
        ASSERT_TRUE(detail::nextStepOf(fit0, detail::fitShadow(eye1, distance, travel, mapSize, 60.0f)));

        items.clear();
        items.push_back({floor.get(), lit.get(), glm::mat4(1.0f), 0, true, true});
        items.push_back({box.get(), lit.get(), place(a), 0, true, true});
        items.push_back({box.get(), lit.get(), place(c), 0, true, true});
        lookAt(camera, eye0, glm::vec3(0));
        // Whatever the case before left, a new map starts from its first frame.
        renderer().setQuality(2);
        render();
        renderer().setQuality(3);
        render();
        EXPECT_TRUE(renderer().stats().shadowMapRedrawn) << "a new map's first frame";
        render();
        EXPECT_FALSE(renderer().stats().shadowMapRedrawn) << "the layer was not kept";

        auto shade = [&](const Image& image, glm::vec3 roofAt) {
            const glm::ivec2 px = pixelOf(roofAt + glm::vec3(settings.light.direction.x > 0.0f ? 3.0f : -3.0f, 0, 0));
            return int(image.pixel(px.x, px.y).r);
        };
        auto expectShadows = [&](const Image& image, const std::vector<glm::vec3>& shadowed,
                                 const std::vector<glm::vec3>& litSpots, const char* when) {
            for (const glm::vec3& p : shadowed)
                EXPECT_LT(shade(image, p), 100) << when << ": no shadow at " << p.x << "," << p.z;
            for (const glm::vec3& p : litSpots)
                EXPECT_GT(shade(image, p), 200) << when << ": a shadow at " << p.x << "," << p.z;
        };
        const std::vector<glm::vec3> shadowedBefore{a, c}, litBefore{b, d};

        // The step, and the roof at a moved to b: the first part, behind the old layer.
        lookAt(camera, eye1, glm::vec3(0));
        items[1].model = place(b);
        expectShadows(render(), shadowedBefore, litBefore, "the step's frame");
        EXPECT_FALSE(renderer().stats().shadowMapRedrawn);
        EXPECT_EQ(renderer().stats().shadowMapPartsDrawn, 1);

        bool atOnce = false;
        switch (k.change) {
        case Change::None: break;
        case Change::Added: items.push_back({box.get(), lit.get(), place(d), 0, true, true}); break;
        case Change::Removed: items.pop_back(); break;
        case Change::Moved: items[2].model = place(d); break;
        case Change::LightTurned:
            settings.light.direction = {-0.6f, -1.0f, 0.0f};
            atOnce = true;
            break;
        case Change::Quality:
            renderer().setQuality(2);
            atOnce = true;
            break;
        }
        if (atOnce) {
            expectShadows(render(), k.shadowedAfter, k.litAfter, "at once");
            EXPECT_TRUE(renderer().stats().shadowMapRedrawn);
            EXPECT_EQ(renderer().stats().shadowMapPartsDrawn, 0);
        } else {
            // A change starts the parts over; nothing at all keeps counting on.
            const int left = k.change == Change::None ? parts - 1 : parts;
            for (int i = 0; i < left; ++i) {
                expectShadows(render(), shadowedBefore, litBefore, "while the parts are drawn");
                EXPECT_FALSE(renderer().stats().shadowMapRedrawn);
                EXPECT_EQ(renderer().stats().shadowMapPartsDrawn, 1);
            }
            expectShadows(render(), k.shadowedAfter, k.litAfter, "the frame after the last part");
            EXPECT_FALSE(renderer().stats().shadowMapRedrawn);
            EXPECT_EQ(renderer().stats().shadowMapPartsDrawn, 0);
        }
        expectShadows(render(), k.shadowedAfter, k.litAfter, "the frame after");
        EXPECT_FALSE(renderer().stats().shadowMapRedrawn);
        EXPECT_EQ(renderer().stats().shadowMapPartsDrawn, 0);
    }
}

// Behind a loading screen the shadow map's layers are made one a call,
// each a frame's page faults of its own; a frame drawn before the last is
// made makes the rest at once and shows its shadows.
TEST_F(ShadowTest, TargetsAreMadeALayerACallAndAFrameMeanwhileMakesTheRest) {
    struct Restore {
        Renderer& r;
        ~Restore() { r.setQuality(3); }
    } restore{renderer()};
    for (const int level : {2, 3}) {
        SCOPED_TRACE("quality " + std::to_string(level));
        renderer().setQuality(level == 2 ? 3 : 2);
        underAndBeside(8.0f); // the other level's map, whole
        renderer().setQuality(level);
        int calls = 0;
        while (!renderer().targetsReadyFor(screen()) && calls < 10) {
            EXPECT_TRUE(renderer().prepareTargets(screen()));
            ++calls;
            if (level == 2 && calls == 2) break; // half made: the frame makes the rest
        }
        if (level == 3) {
            EXPECT_EQ(calls, 4) << "one call a layer: two live, two still";
        }
        const auto [under, beside] = underAndBeside(8.0f);
        EXPECT_TRUE(renderer().targetsReadyFor(screen()));
        EXPECT_EQ(renderer().shadowMapSize(), renderer().qualitySettings().shadowMapSize);
        EXPECT_NEAR(beside, 255, 2);
        EXPECT_NEAR(under, 51, 6);
    }
}

// A box may stand in for the next only a step away under the same light and reach.
TEST(ShadowStep, OnlyANeighbouringBoxUnderTheSameLightMayStandInForTheNext) {
    const glm::vec3 light = glm::normalize(glm::vec3(0.6f, -1.0f, 0.0f));
    const detail::ShadowFit here = detail::fitShadow({0, 2, 0}, 35.0f, light, 1024, 60.0f);
    // A box step is a step in light space; world z is one of its axes here.
    const float step = here.step;
    ASSERT_GT(step, 1.0f);
    struct Case {
        const char* what;
        glm::vec3 eye;
        glm::vec3 light;
        float distance;
        int mapSize;
        bool standsIn;
    };
    const Case cases[] = {
        {"the same box", {0.2f, 2, 0.1f}, light, 35.0f, 1024, true},
        {"a step along", {0, 2, step}, light, 35.0f, 1024, true},
        {"a step back", {0, 2, -step}, light, 35.0f, 1024, true},
        {"a step diagonally", {step, 2 + step, step}, light, 35.0f, 1024, true},
        {"two steps", {0, 2, 2.0f * step}, light, 35.0f, 1024, false},
        {"another light", {0, 2, 0}, glm::normalize(glm::vec3(-0.6f, -1.0f, 0.0f)), 35.0f, 1024, false},
        {"another reach", {0, 2, 0}, light, 70.0f, 1024, false},
        {"another map", {0, 2, 0}, light, 35.0f, 2048, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(detail::nextStepOf(here, detail::fitShadow(c.eye, c.distance, c.light, c.mapSize, 60.0f)), c.standsIn);
    }
}

// The parts of a still layer: each caster drawn by exactly one part, in
// order, and the parts' triangles about even however the casters come.
TEST(StillLayerParts, EveryCasterInOnePartInOrderWithTheTrianglesShared) {
    struct Case {
        const char* what;
        std::vector<std::size_t> triangles;
        int parts;
        std::vector<std::pair<std::size_t, std::size_t>> expected;
    };
    const Case cases[] = {
        {"even", {10, 10, 10, 10, 10, 10}, 3, {{0, 2}, {2, 4}, {4, 6}}},
        {"one big ground first", {300, 10, 10, 10, 10, 10, 10}, 3, {{0, 0}, {0, 1}, {1, 7}}},
        {"the big one last", {10, 10, 10, 10, 300}, 3, {{0, 4}, {4, 5}, {5, 5}}},
        {"fewer casters than parts", {5}, 3, {{0, 0}, {0, 1}, {1, 1}}},
        {"none", {}, 3, {{0, 0}, {0, 0}, {0, 0}}},
        {"nothing to draw but casters", {0, 0}, 2, {{0, 0}, {0, 2}}},
        {"one part", {4, 4}, 1, {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(static_cast<int>(c.expected.size()), c.parts);
        for (int p = 0; p < c.parts; ++p) EXPECT_EQ(detail::partOf(c.triangles, p, c.parts), c.expected[p]) << "part " << p;
    }
}

// The texels a moving caster can write are the ones copied back from the
// cached layer next frame: one missed leaves a stale shadow behind.
TEST(CasterTexels, CoverTheCastersSphereWithATexelOfSlackClippedToTheMap) {
    using detail::TexelRect;
    struct Case {
        const char* what;
        glm::vec2 centre;
        float radius;
        TexelRect expected;
    };
    const Case cases[] = {
        {"in the middle", {0.0f, 0.0f}, 0.1f, {{44, 44}, {56, 56}}},
        {"between texels", {0.013f, -0.013f}, 0.0f, {{49, 48}, {52, 51}}},
        {"over the left edge", {-1.0f, 0.0f}, 0.1f, {{0, 44}, {6, 56}}},
        {"over the top corner", {1.0f, 1.0f}, 0.1f, {{94, 94}, {100, 100}}},
        {"off the map", {-2.0f, 0.0f}, 0.1f, {{0, 44}, {0, 56}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TexelRect r = detail::casterTexels(c.centre, c.radius, 100);
        EXPECT_EQ(r.min, c.expected.min);
        EXPECT_EQ(r.max, c.expected.max);
    }
    EXPECT_TRUE(detail::casterTexels({-2.0f, 0.0f}, 0.1f, 100).empty());

    TexelRect both;
    both.include(TexelRect{{0, 44}, {0, 56}}); // nothing: leaves it empty
    EXPECT_TRUE(both.empty());
    both.include(TexelRect{{10, 20}, {30, 40}});
    both.include(TexelRect{{25, 5}, {50, 25}});
    EXPECT_EQ(both, (TexelRect{{10, 5}, {50, 40}}));
}

TEST_F(RenderTest, AntiAliasingFollowsTheQualityLevel) {
    add(*box, *unlit({1, 1, 1, 1}), glm::rotate(at({0, 0, -4}, 1.5f), glm::radians(30.0f), {0, 0, 1}));
    auto partlyCovered = [&] {
        const Image image = render();
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += image.pixel(x, y).r > 10 && image.pixel(x, y).r < 245;
        return count;
    };
    renderer().setQuality(0);
    EXPECT_EQ(partlyCovered(), 0);
    renderer().setQuality(3);
    EXPECT_GT(partlyCovered(), 40);
}

TEST_F(RenderTest, ARenderTextureIsCapturedAndSampledByAMaterial) {
    auto target = RenderTexture::create(32, 16, "probe");
    ASSERT_TRUE(target);
    Camera probe = camera;
    probe.target = target;
    probe.depth = -1.0f;
    probe.backgroundColor = {0, 1, 0, 1};
    probe.cullingMask = layerBit(5);
    add(*box, *unlit({1, 0, 1, 1}), at({0, 0, -3}), 5); // only the probe sees it
    extraCameras.push_back(probe);
    auto screenMaterial = unlit({1, 1, 1, 1});
    ASSERT_TRUE(screenMaterial->setTexture("_MainTex", target->colour()));
    add(*box, *screenMaterial, at({0, 0, -3}, 1.5f));
    const Image onScreen = render();

    const Image captured = readRenderTexture(*target);
    ASSERT_EQ(captured.width, 32);
    ASSERT_EQ(captured.height, 16);
    expectNear(captured.pixel(1, 1), {0, 255, 0, 255}, 0, "probe background");
    expectNear(captured.pixel(16, 8), {255, 0, 255, 255}, 0, "probe's own item");
    // The screen's box shows the probe's picture: the edge of each face is green background.
    expectNear(onScreen.pixel(80, 60), {255, 0, 255, 255}, 2, "middle of the textured face");
    const glm::ivec2 nearEdge = pixelOf({0.68f, 0.68f, -2.25f});
    expectNear(onScreen.pixel(nearEdge.x, nearEdge.y), {0, 255, 0, 255}, 8, "corner of the textured face");
}

// A render texture a frame late shows, while a frame is drawn, the picture
// the frame before drew into it, and the frame's own picture afterwards; a
// frame that follows none that drew it (the first, after forgetPictures(),
// after a frame without its camera) draws and shows its own. Redrawn every
// second frame, its camera is skipped in the frames between and the latest
// picture shown; a frame that draws shows the picture two frames old
// meanwhile, never waiting for its own, except after forgetPictures().
// What drawsIn() and pictureShownIn() say before a frame is what it does.
TEST_F(RenderTest, ARenderTextureAFrameLateShowsThePictureOfTheFrameBefore) {
    auto target = RenderTexture::create(32, 16, "late probe", 24, /*aFrameLate=*/true);
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->aFrameLate());
    auto screenMaterial = unlit({1, 1, 1, 1});
    ASSERT_TRUE(screenMaterial->setTexture("_MainTex", target->colour()));
    add(*box, *screenMaterial, at({0, 0, -3}, 1.5f));
    Camera probe = camera;
    probe.target = target;
    probe.depth = -1.0f;
    probe.cullingMask = layerBit(5); // sees only its background
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1}, yellow{1, 1, 0, 1},
        cyan{0, 1, 1, 1}, magenta{1, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    struct Step {
        const char* what;
        int every;        // redraw frames
        bool probeInFrame;
        bool forgetFirst;
        glm::vec4 background; // the probe's this frame
        bool drawn;       // whether the probe draws a picture
        glm::vec4 shown;  // what the screen's box shows
    };
    const Step steps[] = {
        {"first frame: its own", 1, true, false, red, true, red},
        {"the frame before's", 1, true, false, green, true, red},
        {"and again", 1, true, false, blue, true, green},
        {"after forgetting: its own", 1, true, true, white, true, white},
        {"a frame without the probe keeps the last shown", 1, false, false, white, false, white},
        {"after a frame without it: its own", 1, true, false, yellow, true, yellow},
        {"every second frame: the frame after a picture draws none", 2, true, false, cyan, false, yellow},
        {"the next draws, showing the picture two frames old meanwhile", 2, true, false, magenta, true, yellow},
        {"the frame after shows it and draws none", 2, true, false, grey, false, magenta},
        {"then draws into the other picture", 2, true, false, red, true, magenta},
        {"after forgetting: draws and shows its own at once", 2, true, true, blue, true, blue},
        {"and then none", 2, true, false, green, false, blue},
        {"every frame again: a picture two frames old is not shown, its own is", 1, true, false, white, true, white},
    };
    std::map<std::uint64_t, glm::vec4> pictureOf; // by the frame that drew it
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (st.forgetFirst) target->forgetPictures();
        target->setRedrawFrames(st.every);
        const std::uint64_t next = renderer().frameNumber() + 1;
        const std::uint64_t drewBefore = target->lastDrawnFrame();
        if (st.probeInFrame) {
            EXPECT_EQ(target->drawsIn(next), st.drawn);
            const std::uint64_t shownFrom = target->pictureShownIn(next);
            EXPECT_TRUE(shownFrom == next || shownFrom == drewBefore) << "frame " << next << " shows " << shownFrom;
            if (st.drawn) pictureOf[next] = st.background;
            EXPECT_EQ(pictureOf[shownFrom], st.shown) << "frame " << next << " would show frame " << shownFrom;
        }
        probe.backgroundColor = st.background;
        extraCameras.clear();
        if (st.probeInFrame) extraCameras.push_back(probe);
        const Image onScreen = render();
        const glm::u8vec4 shown(glm::round(st.shown * 255.0f));
        expectNear(onScreen.pixel(80, 60), shown, 2, "the screen's textured box");
        EXPECT_EQ(renderer().stats().cameras, st.drawn ? 2 : 1);
        EXPECT_EQ(target->lastDrawnFrame(), st.drawn ? renderer().frameNumber() : drewBefore);
        if (st.probeInFrame) {
            const std::uint64_t latest = target->lastDrawnFrame();
            const glm::u8vec4 drawn(glm::round(pictureOf[latest] * 255.0f));
            expectNear(readRenderTexture(*target).pixel(16, 8), drawn, 0, "the probe's latest picture");
        }
    }
}

TEST_F(RenderTest, AScreenshotFileHoldsWhatWasRendered) {
    camera.backgroundColor = {0.5f, 0.25f, 1.0f, 1.0f};
    add(*box, *unlit({1, 1, 0, 1}), at({0, 1, -5}));
    const Image image = render();
    const std::string path = std::string(REEDWATER_TEST_BIN_DIR) + "/screenshot.png";
    ASSERT_TRUE(saveScreenshot(path, screen()));
    const std::optional<Image> file = loadPng(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->rgba, image.rgba);
    // Not upside down: the box above the centre is in the upper half of the file.
    EXPECT_EQ(file->pixel(80, 40), glm::u8vec4(255, 255, 0, 255));
    std::filesystem::remove(path);
    LogCapture log;
    EXPECT_FALSE(saveScreenshot(path, {0, 0}));
    EXPECT_TRUE(log.contains("screenshot: nothing to capture"));
}

TEST_F(RenderTest, DrawItemsWithoutAMeshAreSkippedNotFollowed) {
    items.push_back({nullptr, unlit({1, 1, 1, 1}).get(), glm::mat4(1.0f), 0, true});
    items.push_back({box.get(), unlit({1, 1, 1, 1}).get(), at({0, 0, -5}), 40, true});
    add(*box, *unlit({0, 0, 1, 1}), at({0, 0, -5}));
    expectNear(render().pixel(80, 60), {0, 0, 255, 255}, 0, "the valid item");
    EXPECT_EQ(renderer().stats().drawCalls, 1);
}

} // namespace
} // namespace engine::render
